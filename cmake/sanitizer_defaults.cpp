// Linked into test executables of sanitizer builds: the leak checker's suppressions for
// libraries outside our control (the D-Bus client SDL's X11 path opens, Mesa's software
// rasteriser), so a plain `ctest` run needs no environment of its own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n";
}

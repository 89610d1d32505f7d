// The tessel executable: everything is reached through the command line.
#include <cstdlib>  // names the C library (__GLIBC__)
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int RunCli(int argc, char** argv);

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Every thread shares the one malloc arena. The others (the sound worker, the start-up
    // pictures' worker, the GL driver's rasteriser threads) allocate little and seldom, and an
    // arena of their own each kept about a megabyte that nobody used again.
    mallopt(M_ARENA_MAX, 1);
#endif
    return RunCli(argc, argv);
}

#include "platform/sdl/window.h"

#include <dlfcn.h>
#include <algorithm>

#include <charconv>
#include <thread>

#include <SDL2/SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include <cstdlib>
#endif
#include <epoxy/gl.h>
#include <fmt/core.h>

namespace tessel::sdl {

std::optional<glm::ivec2> ParseWindowSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto parse = [](std::string_view part) -> std::optional<int> {
        int value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc() || end != part.data() + part.size() || value <= 0 || value > 16384) {
            return std::nullopt;
        }
        return value;
    };
    auto w = parse(text.substr(0, x));
    auto h = parse(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return glm::ivec2(*w, *h);
}

namespace {

// Mesa keeps a few allocations for the life of the process. Closing a window unloads the GL
// driver, after which the leak checker of a sanitizer build can no longer tell those are Mesa's
// (its suppressions name the modules) and fails the run. So sanitizer builds load the software
// driver once, for good, before SDL does. Other builds leave the driver to SDL.
void KeepGlDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool pinned = [] {
        for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
        return true;
    }();
    (void)pinned;
#endif
}

void SetContextAttributes(GlApi api, int samples) {
    SDL_GL_ResetAttributes();
    if (api == GlApi::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

bool IsSoftwareRenderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
        if (renderer.find(name) != std::string::npos) return true;
    }
    return false;
}

#if defined(__EMSCRIPTEN__)
// WebGL names itself "WebKit WebGL"; the real rasteriser (SwiftShader on a machine without a
// GPU) is told only through the debug extension. A canvas keeps the first context made on it,
// so the question goes to a context of a canvas of its own, before the game's is made.
// The body is JavaScript.
// clang-format off
EM_JS(char*, tessel_probe_renderer, (), {
    var canvas = document.createElement("canvas");
    var gl = canvas.getContext("webgl2");
    if (!gl) return 0;
    var ext = gl.getExtension("WEBGL_debug_renderer_info");
    var name = ext ? gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) : "";
    var lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    if (!name) return 0;
    var size = lengthBytesUTF8(name) + 1;
    var out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});
// clang-format on

std::string ProbeWebRenderer() {
    char* name = tessel_probe_renderer();
    if (!name) return {};
    std::string out = name;
    free(name);
    return out;
}
#endif

const char* ApiName(GlApi api) {
    return api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return std::unique_ptr<Window>();
    };
    // Touches reach us as finger events; mouse-from-touch and touch-from-mouse copies would
    // deliver every gesture twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    KeepGlDriverLoaded();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(fmt::format("SDL video could not start: {}", SDL_GetError()));
    }

    std::vector<GlApi> apis;
    if (options.api == GlApi::Auto) {
        apis = {GlApi::Core33, GlApi::Es30};
    } else {
        apis = {options.api};
    }
    // A sample count below 0 is a first try without multisampling that is kept only on a
    // software rasteriser, which would get none anyway: there it saves making a context and
    // throwing it away; a GPU goes on to the multisampled one.
    std::vector<int> sampleCounts;
    bool multisample = options.multisample > 0;
#if defined(__EMSCRIPTEN__)
    // The browser cannot take a context back to try another: ask first.
    if (multisample && !options.multisampleOnSoftware && IsSoftwareRenderer(ProbeWebRenderer())) {
        multisample = false;
    }
#else
    if (multisample && !options.multisampleOnSoftware) sampleCounts.push_back(-1);
#endif
    if (multisample) sampleCounts.push_back(options.multisample);
    sampleCounts.push_back(0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::string attempts;
    for (GlApi api : apis) {
        for (int asked : sampleCounts) {
            const bool probe = asked < 0;
            const int samples = std::max(0, asked);
            // The pixel format is fixed when the window is made, so each attempt needs a new one.
            SetContextAttributes(api, samples);
            SDL_Window* window =
                SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
            if (!window) {
                attempts +=
                    fmt::format("\n  {} x{}: window: {}", ApiName(api), samples, SDL_GetError());
                continue;
            }
            SDL_GLContext context = SDL_GL_CreateContext(window);
            if (!context) {
                attempts +=
                    fmt::format("\n  {} x{}: context: {}", ApiName(api), samples, SDL_GetError());
                SDL_DestroyWindow(window);
                continue;
            }
            const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            const std::string renderer = rendererName ? rendererName : "";
            if ((samples > 0 && !options.multisampleOnSoftware && IsSoftwareRenderer(renderer)) ||
                (probe && !IsSoftwareRenderer(renderer))) {
                // On a CPU rasteriser 4x multisampling more than doubles the frame time; a GPU
                // that answered the first try goes on to its multisampled context.
                SDL_GL_DeleteContext(context);
                SDL_DestroyWindow(window);
                continue;
            }
            std::unique_ptr<Window> w(new Window());
            w->window_ = window;
            w->context_ = context;
            w->api_ = api;
            int gotSamples = 0;
            if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &gotSamples) != 0) gotSamples = 0;
            w->samples_ = gotSamples;
            const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            w->glVersion_ = version ? version : "";
            w->glRenderer_ = renderer;
#if !defined(__EMSCRIPTEN__)
            // The browser draws a frame once the frame function returns and lets no one wait
            // on a fence there.
            w->waitsForLastFrame_ = IsSoftwareRenderer(renderer);
#endif
            // A failure here (common under Xvfb) only means the driver paces the frames.
            SDL_GL_SetSwapInterval(0);
            SDL_StopTextInput();
            return w;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no OpenGL context could be created:" + attempts);
}

Window::~Window() {
    if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::PollEvents(std::vector<PlatformEvent>& out) {
    SurfaceMetrics metrics{windowSize(), drawableSize()};
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            metrics = {windowSize(), drawableSize()};
        }
        translator_.Translate(event, metrics, out);
    }
}

void Window::WaitForEvent(int milliseconds) {
    // Without a window system no event can come, and SDL would poll for one every millisecond.
    if (!onScreen()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

glm::vec4 Window::safeArea() const {
    const glm::ivec2 size = drawableSize();
    return {0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)};
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    if (!waitsForLastFrame_) return;
    // A software rasteriser holds the binned commands of each frame it has not drawn yet (some
    // 1.5 MB for a board), and takes more when the game submits frames faster than its threads
    // draw them: a frame swapped waits here until the one before it is drawn, so no more than
    // two are held. The first frame waits for nothing.
    if (frameFence_) {
        constexpr uint64_t kLongestWaitNs = 1'000'000'000;
        glClientWaitSync(static_cast<GLsync>(frameFence_), GL_SYNC_FLUSH_COMMANDS_BIT,
                         kLongestWaitNs);
        glDeleteSync(static_cast<GLsync>(frameFence_));
    }
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool Window::softwareRenderer() const {
    return IsSoftwareRenderer(glRenderer_);
}

bool Window::onScreen() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    return name != "offscreen" && name != "dummy" && name != "evdev";
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::windowSize() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window_, &size.x, &size.y);
    return size;
}

float Window::pixelScale() const {
    const glm::ivec2 w = windowSize();
    const glm::ivec2 d = drawableSize();
    return w.x > 0 ? static_cast<float>(d.x) / static_cast<float>(w.x) : 1.0f;
}

void Window::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::StartTextInput() {
    SDL_StartTextInput();
}

void Window::StopTextInput() {
    SDL_StopTextInput();
}

FramePacer::FramePacer(double framesPerSecond)
    : FramePacer(
          framesPerSecond, [] { return Clock::now(); },
          [](Clock::duration d) { std::this_thread::sleep_for(d); }) {}

FramePacer::FramePacer(double framesPerSecond, NowFn now, SleepFn sleep)
    : frame_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / std::max(1.0, framesPerSecond)))),
      now_(std::move(now)),
      sleep_(std::move(sleep)) {}

double FramePacer::Wait() {
    Clock::time_point now = now_();
    if (!deadline_) {
        deadline_ = now + frame_;
    } else {
        if (now < *deadline_) {
            sleep_(*deadline_ - now);
            now = now_();
        }
        // Late by more than a frame: start a fresh schedule rather than racing to catch up.
        if (now - *deadline_ > frame_) {
            deadline_ = now + frame_;
        } else {
            *deadline_ += frame_;
        }
    }
    const double delta = last_ ? std::chrono::duration<double>(now - *last_).count() : 0.0;
    last_ = now;
    return delta;
}

}  // namespace tessel::sdl

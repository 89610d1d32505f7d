#pragma once
// The game's window and GL context. SDL stays out of this header so the app can hold a Window
// without pulling SDL into every file that touches it.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/sdl/input.h"

struct SDL_Window;

namespace tessel::sdl {

enum class GlApi {
    Auto,  // OpenGL 3.3 core, else OpenGL ES 3.0
    Core33,
    Es30,
};

struct WindowOptions {
    std::string title = "Tessel";
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool hidden = false;
    GlApi api = GlApi::Auto;
    int multisample = 4;  // 0 turns it off; falls back to none when the driver refuses
    // A software rasteriser (Mesa's llvmpipe) gets no multisampling unless this is set: it
    // would cost more than the rest of the frame.
    bool multisampleOnSoftware = false;
};

// "540x960" -> {540, 960}; nullopt for anything that is not two positive sizes.
std::optional<glm::ivec2> ParseWindowSize(std::string_view text);

class Window {
public:
    // Nullptr with *error set when no context of the requested kind can be made.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends this frame's events; pointer positions are drawable pixels, origin bottom-left.
    void PollEvents(std::vector<PlatformEvent>& out);
    // Sleeps until an event is waiting or `milliseconds` have passed (an idle window's loop).
    void WaitForEvent(int milliseconds);
    void Swap();

    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    // Drawable pixels per window unit (2 on a retina display, 1 elsewhere).
    float pixelScale() const;
    // The part of the drawable no cut-out or system bar covers (x, y, w, h, origin bottom-left).
    // SDL 2 tells of none on any platform, so this is the whole drawable.
    glm::vec4 safeArea() const;

    GlApi api() const { return api_; }
    int samples() const { return samples_; }
    const std::string& glVersion() const { return glVersion_; }
    const std::string& glRenderer() const { return glRenderer_; }
    // Mesa's llvmpipe and friends: every pixel costs CPU time.
    bool softwareRenderer() const;
    // False for SDL's offscreen and dummy drivers, whose windows nobody can see: what SDL falls
    // back to when there is no display.
    bool onScreen() const;

    void SetFullscreen(bool fullscreen);
    void SetTitle(const std::string& title);
    void StartTextInput();
    void StopTextInput();

    SDL_Window* handle() const { return window_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlApi api_ = GlApi::Core33;
    int samples_ = 0;
    std::string glVersion_;
    std::string glRenderer_;
    bool waitsForLastFrame_ = false;  // a native software rasteriser (see Swap)
    void* frameFence_ = nullptr;      // the GLsync put after the last frame swapped
    EventTranslator translator_;
};

// Caps the frame rate by sleeping until the next deadline. When a frame runs late the schedule
// restarts from now instead of rushing to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using NowFn = std::function<Clock::time_point()>;
    using SleepFn = std::function<void(Clock::duration)>;

    explicit FramePacer(double framesPerSecond = 60.0);
    FramePacer(double framesPerSecond, NowFn now, SleepFn sleep);

    // Call once per frame after presenting; returns the seconds since the previous call.
    double Wait();
    Clock::duration frameLength() const { return frame_; }

private:
    Clock::duration frame_;
    NowFn now_;
    SleepFn sleep_;
    std::optional<Clock::time_point> deadline_;
    std::optional<Clock::time_point> last_;
};

}  // namespace tessel::sdl

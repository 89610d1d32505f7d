#include "app/front_end.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "engine/world.h"
#include "platform/frame_rate.h"
#include "platform/low_memory.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/window.h"
#include "platform/url_opener.h"
#include "render/scene_renderer.h"
#include "render/screenshot.h"
#include "render/startup_pictures.h"
#include "render/texture.h"
#include "shell/back_key.h"

namespace tessel {

struct FrontEnd::Impl {
    Game& game;
    std::unique_ptr<sdl::Window> window;
    render::SceneRenderer renderer;
    sdl::Audio audio;
    sdl::FramePacer pacer{60.0};
    uint64_t frameRateRevision = 0;
    bool paced = false;
    std::optional<std::chrono::steady_clock::time_point> lastFrame;
    std::vector<sdl::PlatformEvent> events;
    // Away is either of these: a minimised window can keep the focus, and an unfocused one
    // can be on screen.
    bool hidden = false;
    bool unfocused = false;
    bool quitAsked = false;
    // Input and window events (a resize, an expose, coming back) always draw a frame, even one
    // that looks the same: the window may have lost its picture.
    bool frameWanted = true;
    // What the last RenderIfChanged that found the picture still saw: while the game has stepped
    // no frame since (passed ones move only the clocks) and no event came, nothing it reads
    // can have changed.
    struct StillPicture {
        bool valid = false;
        uint64_t framesStepped = 0;
        glm::ivec2 drawable{0};
        int width = 0, height = 0;
        glm::vec4 safeArea{0.0f};
        bool operator==(const StillPicture&) const = default;
    } still;
    int soundAfterFrames = 0;
    double waited = 0.0;

    explicit Impl(Game& g) : game(g) {}

    void ApplyScreenSize() {
        glm::ivec2 size = window->drawableSize();
        engine::Screen& screen = game.world().screen();
        screen.width = std::max(1, size.x);
        screen.height = std::max(1, size.y);
        screen.safeArea = window->safeArea();
    }

    void ApplyAway() { game.SetAway(hidden || unfocused); }

    void OnKey(sdl::Key key) {
        switch (key) {
            case sdl::Key::Back:
                BackKey::Press(game.world());
                break;
            // Input fields read these as typed characters.
            case sdl::Key::Backspace:
                game.world().input().PushText("\b");
                break;
            case sdl::Key::Enter:
                game.world().input().PushText("\n");
                break;
            default:
                break;
        }
    }
};

std::unique_ptr<FrontEnd> FrontEnd::Create(Game& game, const FrontEndOptions& options,
                                           std::string* error) {
#if !defined(__EMSCRIPTEN__)
    // Made on a worker while the window and its context open.
    render::StartupPictures ahead;
    render::StartupPictures* made = &ahead;
#else
    render::StartupPictures* made = nullptr;
#endif
    sdl::WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    w.fullscreen = options.fullscreen;
    w.hidden = options.hidden;
    std::unique_ptr<sdl::Window> window = sdl::Window::Create(w, error);
    if (!window) return nullptr;
    // The renderer's text system reads the font look-up the worker makes: only now.
    auto impl = std::make_unique<Impl>(game);
    impl->window = std::move(window);
    if (options.requireDisplay && !impl->window->onScreen()) {
        if (error) *error = "no display to show the game on (DISPLAY and WAYLAND_DISPLAY unset)";
        return nullptr;
    }
#if !defined(__EMSCRIPTEN__)
    // A software rasteriser compiles code to make each kind of mip chain; read back from the
    // data folder, the driver's own chains cost next to nothing at the next start.
    if (impl->window->softwareRenderer()) {
        render::SetMipmapStore((game.dataDir() / "mipmaps").string(),
                               impl->window->glRenderer() + " " + impl->window->glVersion());
    }
#endif
    if (!impl->renderer.Init(error, made)) return nullptr;
#if defined(__EMSCRIPTEN__)
    // Opening the browser's sound and making every effect takes a good part of a second, and
    // nothing may sound before the first touch anyway: the first frame is shown before it (the
    // page shows a frame once its frame function returns, so the sound opens in the second).
    impl->soundAfterFrames = options.sound ? 2 : 0;
#else
    if (options.sound && impl->audio.Open()) game.SetAudioOutput(&impl->audio);
#endif
    if (!options.hidden) SetUrlOpenMode(UrlOpenMode::Launch);
    impl->ApplyScreenSize();
    Impl* raw = impl.get();
    BackKey::onQuit = [raw] { raw->quitAsked = true; };
    return std::unique_ptr<FrontEnd>(new FrontEnd(std::move(impl)));
}

FrontEnd::FrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FrontEnd::~FrontEnd() {
    BackKey::onQuit = nullptr;
    if (impl_) impl_->game.SetAudioOutput(nullptr);
}

bool FrontEnd::PumpEvents() {
    Impl& d = *impl_;
    d.events.clear();
    d.window->PollEvents(d.events);
    engine::Input& input = d.game.world().input();
    bool running = true;
    if (!d.events.empty()) d.frameWanted = true;
    for (const auto& e : d.events) {
        using K = sdl::PlatformEvent::Kind;
        switch (e.kind) {
            case K::PointerDown:
                if (e.primary) input.Push({engine::PointerEvent::Type::Down, e.position});
                break;
            case K::PointerMove:
                if (e.primary) input.Push({engine::PointerEvent::Type::Move, e.position});
                break;
            case K::PointerUp:
                if (e.primary) input.Push({engine::PointerEvent::Type::Up, e.position});
                break;
            case K::TextInput:
                input.PushText(e.text);
                break;
            case K::Key:
                d.OnKey(e.key);
                break;
            case K::Resize:
                d.ApplyScreenSize();
                break;
            case K::LowMemory:
                LowMemory::Raise();
                break;
            case K::Pause:
                d.hidden = true;
                d.ApplyAway();
                break;
            case K::Resume:
                d.hidden = false;
                d.ApplyAway();
                break;
            case K::FocusLost:
                d.unfocused = true;
                d.ApplyAway();
                break;
            case K::FocusGained:
                d.unfocused = false;
                d.ApplyAway();
                break;
            case K::Quit:
                running = false;
                break;
            default:
                break;
        }
    }
    d.ApplyScreenSize();
    d.audio.Poll();
    return running && !d.quitAsked;
}

bool FrontEnd::Render() {
    Impl& d = *impl_;
    // Nobody looks at a game that is away; the last frame stays on the window.
    if (d.game.away()) return false;
    d.renderer.Draw(d.game.world(), d.window->drawableSize());
    d.frameWanted = false;
    d.still.valid = false;
    return true;
}

bool FrontEnd::RenderIfChanged() {
    Impl& d = *impl_;
    if (d.game.away()) return false;
    engine::World& world = d.game.world();
    const glm::ivec2 drawable = d.window->drawableSize();
    const engine::Screen& screen = world.screen();
    Impl::StillPicture now;
    now.valid = true;
    now.framesStepped = d.game.framesStepped();
    now.drawable = drawable;
    now.width = screen.width;
    now.height = screen.height;
    now.safeArea = screen.safeArea;
#if !defined(__EMSCRIPTEN__)
    // The page's own calls (its driver) can change the world between frames; here only frames
    // and events do.
    if (!d.frameWanted && now == d.still) {
        d.renderer.PassStill(world);
        return false;
    }
#endif
    if (!d.frameWanted && !d.renderer.Changed(world, drawable)) {
        d.still = now;
        return false;
    }
    return Render();
}

bool FrontEnd::Screenshot(const std::string& path, std::string* error) {
    return render::SaveScreenshot(impl_->window->drawableSize(), path, error);
}

void FrontEnd::Present() {
    impl_->window->Swap();
}

double FrontEnd::waitedSeconds() const {
    return impl_->waited;
}

double FrontEnd::Pace(double stillFor) {
    Impl& d = *impl_;
    d.waited = 0.0;
#if defined(__EMSCRIPTEN__)
    (void)stillFor;
    // The browser calls each frame at the display's pace (and shows what was drawn when the
    // frame function returns); a sleep would only stall the page.
    if (d.soundAfterFrames > 0 && --d.soundAfterFrames == 0) {
        if (d.audio.Open()) d.game.SetAudioOutput(&d.audio);
        // The time it took is no frame of the game's.
        d.lastFrame.reset();
    }
    const auto now = std::chrono::steady_clock::now();
    const double delta =
        d.lastFrame ? std::chrono::duration<double>(now - *d.lastFrame).count() : 1.0 / 60.0;
    d.lastFrame = now;
    return delta;
#else
    const FrameRateSettings& fr = FrameRateSettings::Current();
    if (!d.paced || fr.revision != d.frameRateRevision) {
        d.paced = true;
        d.frameRateRevision = fr.revision;
        d.pacer = sdl::FramePacer(fr.targetFrameRate > 0 ? fr.targetFrameRate : 60.0);
    }
    // Idle until the player comes back, waking now and then for the game's own timers.
    constexpr int kAwayWakeMs = 100;
    // A still screen waits for input, or for the first frame that may have something to do,
    // in one sleep rather than sixty a second; then its frames are run all together. Work
    // finished on another thread waits for the wake (a quarter of a second at most).
    constexpr double kStillWakeSeconds = 0.25;
    constexpr double kFrameSeconds = 1.0 / 60.0;
    if (d.game.away()) {
        d.window->WaitForEvent(kAwayWakeMs);
    } else if (stillFor >= 2 * kFrameSeconds && d.still.valid && !d.frameWanted &&
               d.still.framesStepped == d.game.framesStepped() && !d.audio.musicStarting()) {
        const auto start = std::chrono::steady_clock::now();
        const double wait = std::min(stillFor, kStillWakeSeconds) - kFrameSeconds;
        d.window->WaitForEvent(static_cast<int>(wait * 1000.0));
        d.waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return d.pacer.Wait();
#endif
}

void FrontEnd::SetHidden(bool hidden) {
    Impl& d = *impl_;
    d.hidden = hidden;
    d.ApplyAway();
    // The frame after coming back measures the time away, not a frame.
    d.lastFrame.reset();
}

void AttachRenderer(Driver& driver, FrontEnd& front) {
    FrontEnd* f = &front;
    driver.SetRenderer(
        [f](const std::string& path) {
            // Drawn again from the same state, so the picture is the frame the player has.
            f->Render();
            std::string error;
            if (!f->Screenshot(path, &error)) return error.empty() ? "screenshot failed" : error;
            f->Present();
            return std::string();
        },
        [f] {
            f->PumpEvents();
            f->Render();
            f->Present();
        });
}

}  // namespace tessel

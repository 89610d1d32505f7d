#pragma once
// The window front end: an SDL window with a GL context, the scene renderer and the sound
// mixer around one Game. Only in builds with a window.
#include <memory>
#include <string>

namespace tessel {

class Game;
class Driver;

struct FrontEndOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool hidden = false;  // offscreen rendering for the driver and tests
    bool sound = true;
    // Fail when SDL could only render offscreen: a player would wait for a window never shown.
    bool requireDisplay = false;
};

class FrontEnd {
public:
    // Null with `error` set when no window or GL context can be made.
    static std::unique_ptr<FrontEnd> Create(Game& game, const FrontEndOptions& options,
                                            std::string* error);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Handles window events; false once the player closes the window.
    bool PumpEvents();
    // Draws the world as it is now into the back buffer; false when the game is away and
    // nothing was drawn (the last frame stays on the window).
    bool Render();
    // Render, unless the picture on the window is still what the world shows: no input, window
    // event, motion, effect or change of anything drawn since the last frame. The play loop
    // presents only what this draws, so a still screen costs no drawing.
    bool RenderIfChanged();
    // Saves what Render drew as a PNG; call it before the frame is presented.
    bool Screenshot(const std::string& path, std::string* error);
    // Shows the drawn frame without waiting.
    void Present();
    // Waits for the next frame of a 60 fps cap (longer while the game is away, waking for
    // events); returns the seconds since the last call. With `stillFor` (Game::StillAhead) and
    // a picture on the window known to be what the world shows, it may first wait that long for
    // an event instead of waking for every frame; waitedSeconds() then tells how long it did.
    double Pace(double stillFor = 0.0);
    // The seconds of the last Pace spent waiting on `stillFor`, 0 when it did not: the caller
    // runs them (Game::RunWaitedTime) before the events that may have ended the wait.
    double waitedSeconds() const;
    // The game is hidden or shown by something other than a window event (the browser's page
    // visibility, which must act at once: a hidden page may run no further frame). Hidden is
    // away, as a minimised window is.
    void SetHidden(bool hidden);

    struct Impl;

private:
    explicit FrontEnd(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Lets the driver draw every frame it steps, and save screenshots of exactly that picture.
void AttachRenderer(Driver& driver, FrontEnd& front);

}  // namespace tessel

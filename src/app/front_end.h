#pragma once
// The window front end: an SDL window with a GL context, the scene renderer and the sound
// mixer around one Game. Only in builds with a window.
#include <memory>
#include <string>

namespace tessel {

class Game;

struct FrontEndOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool hidden = false;  // offscreen rendering for the driver and tests
    bool sound = true;
};

class FrontEnd {
public:
    // Null with `error` set when no window or GL context can be made.
    static std::unique_ptr<FrontEnd> Create(Game& game, const FrontEndOptions& options, std::string* error);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Handles window events; false once the player closes the window.
    bool PumpEvents();
    // Draws the world as it is now and presents it.
    void Render();
    // Saves exactly what was drawn last as a PNG.
    bool Screenshot(const std::string& path, std::string* error);
    // Waits for the next frame of a 60 fps cap; returns the seconds since the last call.
    double Pace();

    struct Impl;

private:
    explicit FrontEnd(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessel

#pragma once
// The JSON-lines driver: one command object per line in, one answer object per line out. It
// reaches the game only the way a player or a screen binding would: pointer presses and drags
// through the camera, button presses by path, bound operations by name.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace tessel {

class Game;

class Driver {
public:
    explicit Driver(Game& game);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Handles one line and returns one JSON answer (always an object with "ok").
    std::string Handle(std::string_view line);
    // The same, stepping no frame (a replay applies recorded commands between its own frames).
    std::string HandleWithoutFrames(std::string_view line);
    // Reads lines until end of input; returns the process exit code.
    int Run(std::istream& in, std::ostream& out);

    // With a window: `afterFrame` runs after every frame the driver steps (it draws and
    // presents), and the "screenshot" command calls `screenshot`, which saves what the player
    // sees and returns an error text (empty when saved). Without them "screenshot" is an error.
    void SetRenderer(std::function<std::string(const std::string& path)> screenshot,
                     std::function<void()> afterFrame);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Frames of the driver's virtual clock.
inline constexpr float kDriverFrame = 1.0f / 60.0f;

}  // namespace tessel

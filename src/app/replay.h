#pragma once
// Plays a recorded level again: a fresh run on a memory store holding the values the level
// started from, the random source where it stood, and the recorded input, ad answers, clock
// readings and fixtures fed in at their frames through the same paths; then compares how it
// ended with how the recording ended.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/level_record.h"

namespace tessel {

class Game;

struct ReplayResult {
    std::string error;  // the level could not be played back at all
    LevelEnd end;
    std::vector<std::string> differences;  // from the recorded end
    bool same() const { return error.empty() && differences.empty(); }
};

class LevelReplay {
public:
    LevelReplay(LevelRecord record, std::filesystem::path assets);
    ~LevelReplay();
    LevelReplay(const LevelReplay&) = delete;
    LevelReplay& operator=(const LevelReplay&) = delete;

    // The run being replayed (a front end may attach to it before Run).
    Game& game();
    // Plays to the recorded end; `afterFrame` (may be empty) runs after each frame of the level
    // with its number.
    ReplayResult Run(const std::function<void(int frame)>& afterFrame = {});

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessel

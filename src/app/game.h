#pragma once
// One run of the game: the world, the player store, the analytics sinks, the sound output and
// the scenes, wired together. The window front end, the driver and the simulator all start one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/world.h"

namespace tessel {

class KeyValueStore;
class MemoryAnalyticsBackend;
class AnalyticsBackend;
class AudioOutput;
class RecordingAudioOutput;
class LevelRecorder;

struct GameOptions {
    std::filesystem::path dataDir;  // empty: the user's data directory
    std::filesystem::path assets;   // empty: $TESSEL_ASSETS or ./assets
    std::optional<uint64_t> seed;
    bool memoryStore = false;              // keep player data in memory only (tests, simulator)
    bool writeAnalytics = true;            // append events to analytics.jsonl in the data directory
    bool keepLevelInMemory = false;        // the level number changes for this run only (replays)
    std::uintmax_t analyticsMaxBytes = 0;  // 0: the usual size before analytics.jsonl rotates
    // Every level played is recorded as a file in this folder (empty: none are).
    std::filesystem::path recordDir;
    // A replay: the remote configuration is not fetched (the stored values serve).
    bool replaying = false;
    // Step passes a frame in which nothing would happen, as RunRealTime always does (tests hold
    // the two ways against each other).
    bool passStillFrames = false;
    int width = 540;
    int height = 960;
};

class Game {
public:
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    engine::World& world() { return *world_; }
    const GameOptions& options() const { return options_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Registers scenes and templates, creates the objects that live for the whole run and loads
    // `firstScene` (the splash scene for a player; none when negative).
    void Boot(int firstScene);
    // Replaces the audio output (the window front end brings the mixer).
    void SetAudioOutput(AudioOutput* output);
    RecordingAudioOutput& recordedAudio() { return *recorder_; }
    MemoryAnalyticsBackend& recordedEvents() { return *memoryEvents_; }

    void Step(float dt);
    // Runs the frames of `seconds` of real time, each of exactly 1/60 s as a replay steps them;
    // what is left over waits for the next call. A long stall (a dragged window) runs at most
    // 0.1 s, so it never fast-forwards the rules. A frame in which nothing would happen
    // (engine::World::Still) is passed: only the clocks move on, as the step would have moved
    // them.
    void RunRealTime(double seconds);
    // Seconds of real time from now, up to `limit`, whose frames are all still as far as the
    // world can tell now: no timed call comes due in them and the next frame is still (0 when it
    // is not). A behaviour whose Update wakes with time alone asks for its frame as it comes.
    double StillAhead(double limit) const;
    // The frames of `seconds` a loop spent waiting on StillAhead's word: passed or stepped as
    // RunRealTime does, without its cap on a stall (a wait is no stall: the clocks keep up).
    void RunWaitedTime(double seconds);
    // Frames stepped so far, passed ones left out: while it stands, nothing in the world changed
    // but the clocks.
    uint64_t framesStepped() const { return framesStepped_; }
    // Null unless options.recordDir is set.
    LevelRecorder* levelRecorder() { return levels_.get(); }
    // Makes the store durable on disk (at quit, and when the game goes away).
    void Flush();
    // Runs whenever something reached the data folder: a committed write to the player store,
    // an analytics line. The browser build copies the folder to persistent storage on it.
    void SetSaveListener(std::function<void()> listener);
    // The game goes away (minimised, unfocused, sent to the background) or comes back. Away,
    // the scaled clock and every sound hold still, and the store is made durable at once: a
    // window left behind is often closed by the desktop, not by the player.
    void SetAway(bool away);
    bool away() const { return away_; }

private:
    void Advance(float dt, bool passStill);
    // Runs every whole 1/60 s frame of pendingSeconds_, passing the still ones.
    void RunPendingFrames();

    GameOptions options_;
    std::filesystem::path dataDir_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<KeyValueStore> runStore_;  // in front of store_ when keepLevelInMemory
    std::unique_ptr<LevelRecorder> levels_;    // in front of both when recording
    double pendingSeconds_ = 0;
    uint64_t framesStepped_ = 0;
    std::unique_ptr<MemoryAnalyticsBackend> memoryEvents_;
    std::unique_ptr<AnalyticsBackend> fileEvents_;
    std::unique_ptr<AnalyticsBackend> fanout_;
    std::function<void()> onSaved_;
    std::unique_ptr<RecordingAudioOutput> recorder_;
    AudioOutput* audio_ = nullptr;
    bool away_ = false;
    std::unique_ptr<engine::World> world_;
};

}  // namespace tessel

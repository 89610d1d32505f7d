#pragma once
// Records every level played in a world as a LevelRecord, one JSON file per level in a folder of
// the player's data (owner-only, the last twenty kept). It stands in front of the player store
// to learn which keys the game uses, listens to the world's input and scene loads, the ad
// layer's answers and the wall clock, and the driver tells it its fixtures.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/level_record.h"

namespace engine {
class World;
}

namespace tessel {

class KeyValueStore;

inline constexpr int kKeptLevelRecords = 20;

class LevelRecorder {
public:
    // `inner` is the store the game would use; install store() in its place.
    LevelRecorder(engine::World& world, KeyValueStore& inner, std::filesystem::path folder);
    ~LevelRecorder();
    LevelRecorder(const LevelRecorder&) = delete;
    LevelRecorder& operator=(const LevelRecorder&) = delete;

    KeyValueStore& store();

    // Before each world step: notes a changed screen size.
    void BeforeStep();
    // A driver command that changes the level other than through input, just applied.
    void NoteCommand(std::string json);
    // Ends the level being recorded (the run is closing) and writes its file.
    void Finish();

    bool recording() const;
    // The file written for the latest level ended (empty before any), or why none was written.
    const std::filesystem::path& lastFile() const;
    const std::string& lastError() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Keeps the newest `keep` level records (*.json) in `folder`, deleting older ones.
void PruneLevelRecords(const std::filesystem::path& folder, int keep);

}  // namespace tessel

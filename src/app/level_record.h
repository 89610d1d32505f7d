#pragma once
// A level as it was played, as data: where it started (level, random source, stored values,
// clock, screen), everything that came in from outside while it ran (pointer and text input, the
// ad layer's answers, wall-clock readings, the driver's fixtures and bound operations), each
// with the frame it came in, and how it ended. LevelRecorder writes one per level played;
// `tessel replay` plays one back and checks that it ends the same way.
//
// Frames count the world steps since the level's scene began to load: input handled in step k,
// and a fixture applied just before step k, both carry k.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/random.h"

namespace engine {
class World;
}

namespace tessel {

class KeyValueStore;

using RecordedValue = std::variant<std::int64_t, float, std::string>;
// nullopt: the key was absent.
using RecordedStore = std::map<std::string, std::optional<RecordedValue>, std::less<>>;

std::optional<RecordedValue> ReadRecordedValue(const KeyValueStore& store, std::string_view key);
void WriteRecordedValue(KeyValueStore& store, std::string_view key,
                        const std::optional<RecordedValue>& value);

struct LevelEnd {
    int frame = 0;
    bool onBoard = false;  // the level's board was there to look at
    std::string board;     // rules::BoardState::Text()
    std::string tray;      // colours of the tray stacks, bottom first, joined by spaces
    int goal = 0;
    int target = 0;
    bool ended = false;   // won or lost
    RecordedStore store;  // the keys written during the level, as they were at its end
};

// The board, tray, goal and the given stored keys of `world` now.
LevelEnd CaptureLevelEnd(engine::World& world, int frame, const std::vector<std::string>& keys);

// What differs between two ends, one line per difference (empty: the same end). The ad layer's
// own counters are left out: a replay asks no ad network, it gives the recorded answers.
std::vector<std::string> CompareLevelEnds(const LevelEnd& expected, const LevelEnd& actual);

struct LevelRecord {
    static constexpr int kVersion = 1;

    int level = 0;
    std::string startedAt;  // local time, "2026-12-30T10:15:02"
    int width = 0;
    int height = 0;
    long utcOffset = 0;  // seconds east of UTC when the level started
    bool online = true;
    engine::Random::State random;
    // At the start: every key the run had read or written before the level, or did during it.
    RecordedStore store;

    enum class InputKind { Down, Move, Up, Text };
    struct Input {
        int frame = 0;
        InputKind kind = InputKind::Down;
        float x = 0;  // engine pixels, origin bottom-left
        float y = 0;
        std::string text;
    };
    std::vector<Input> inputs;

    struct Size {
        int frame = 0;
        int width = 0;
        int height = 0;
    };
    std::vector<Size> sizes;  // screen size changes after the start

    // Wall-clock readings run on with the frames (1/60 s each) from the latest of these.
    struct Clock {
        int frame = 0;
        double unix = 0;
    };
    std::vector<Clock> clock;

    std::vector<std::string> adRequests;  // "rewarded" or "interstitial", in request order
    struct AdAnswer {
        int request = 0;
        int frame = 0;
        bool value = false;  // rewarded: paid; interstitial: closed
    };
    std::vector<AdAnswer> adAnswers;
    struct Ready {
        int frame = 0;
        bool ready = false;
    };
    std::vector<Ready> adReady;  // whether a rewarded video was ready, where the answer changed

    struct Command {
        int frame = 0;
        std::string json;  // the driver command, as given ("call", "setTray", "setStack")
    };
    std::vector<Command> commands;

    LevelEnd end;
};

std::string LevelRecordToJson(const LevelRecord& record);
// False with `error` set when the text is not a level record this build can play.
bool LevelRecordFromJson(std::string_view text, LevelRecord& out, std::string* error);

}  // namespace tessel

#pragma once
// Shared by the driver's command files only.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "app/game.h"
#include "engine/log.h"

namespace tessel {

// A command that cannot run: answered as {"ok":false,"error":...}; nothing was changed.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Driver::Impl {
    using Json = nlohmann::json;
    using Command = std::function<Json(const Json&)>;

    explicit Impl(Game& g);

    Game& game;
    engine::World& world;
    std::map<std::string, Command> commands;
    engine::MemoryLogSink log;
    std::size_t eventsRead = 0;
    double clockBase = 0;
    double clockSetAt = 0;
    bool clockSet = false;
    bool holdFrames = false;  // a replay steps the frames itself

    // Set by a front end that draws what the driver plays (Driver::SetRenderer).
    std::function<std::string(const std::string&)> screenshot;
    std::function<void()> afterFrame;

    void Add(std::string name, Command command) { commands[std::move(name)] = std::move(command); }
    // One frame of the virtual clock, drawn when a front end is attached.
    void Step();
    void Frames(int n);
    void Advance(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Runs frames until nothing timed is waiting and the board is at rest; false if it hit the
    // bound.
    bool Settle(int maxFrames = 60 * 300);
    // Presses, moves and releases the pointer through the world's input path.
    void Press(glm::vec2 screen);
    void Drag(glm::vec2 screen);
    void Release(glm::vec2 screen);

    // Field readers that raise DriverError with a clear message. Numbers are read by one
    // checked reader with an explicit range: a value outside it, a fraction where a whole number
    // is wanted, or a number too large for its type is refused, never truncated or wrapped.
    static std::int64_t Integer(const Json& value, std::string_view what, std::int64_t lo,
                                std::int64_t hi);
    static double Real(const Json& value, std::string_view what, double lo, double hi);
    static int Int(const Json& cmd, const char* field, int lo, int hi);
    static std::int64_t Int64(const Json& cmd, const char* field, std::int64_t lo, std::int64_t hi);
    static double Number(const Json& cmd, const char* field, double lo, double hi);
    static std::string String(const Json& cmd, const char* field);
    static bool Bool(const Json& cmd, const char* field);
    static const Json& Array(const Json& cmd, const char* field);
    static bool Has(const Json& cmd, const char* field) { return cmd.contains(field); }

    // Set when the player confirms quitting in the game: the run ends after that answer.
    bool quitRequested = false;
    // Tells the level recorder about a command that changed the level other than by input.
    void NoteForReplay(const Json& cmd);

    // Extra conditions for Settle (the board's sorting flags, for example).
    std::vector<std::function<bool()>> busyChecks;
};

void RegisterCoreCommands(Driver::Impl& d);
void RegisterBoardCommands(Driver::Impl& d);
void RegisterDeviceCommands(Driver::Impl& d);

}  // namespace tessel

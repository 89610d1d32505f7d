/*
 * Runs a game from JSON commands, one answer per command. Run reads lines and passes each to
 * Handle, which looks the name up in the command table that the constructor fills, and turns the
 * handler's result or exception into an answer. Handlers read their fields through the checked
 * getters here, which throw DriverError on bad input, and move the game on through Step. Two flags
 * on Impl are shared: holdFrames stops Step from advancing, and quitRequested ends Run after the
 * current answer.
 */
#include "app/driver.h"

#include <istream>
#include <ostream>

#include <fmt/format.h>

#include "app/driver_internal.h"
#include "app/level_recorder.h"
#include "shell/back_key.h"

namespace tessel {

Driver::Impl::Impl(Game& g) : game(g), world(g.world()) {}

// The one place here that advances the game, always by 1/60 s, so results do not depend on real
// time. While holdFrames is set it does nothing, and whoever set it steps the game instead.
void Driver::Impl::Step() {
    if (holdFrames) return;
    game.Step(kDriverFrame);
    if (afterFrame) afterFrame();
}

// Does nothing when the game has no level recorder.
void Driver::Impl::NoteForReplay(const Json& cmd) {
    if (LevelRecorder* r = game.levelRecorder()) r->NoteCommand(cmd.dump());
}

void Driver::Impl::Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
}

// Steps until nothing is pending, for at most maxFrames frames, and returns whether the game came
// to rest. An idle game costs no frame.
bool Driver::Impl::Settle(int maxFrames) {
    auto busy = [this] {
        if (world.tweens().ActiveCount() > 0) return true;
        if (world.scheduler().PendingOneShotCount() > 0) return true;
        if (world.scheduler().HasFrameWork()) return true;
        if (world.mainQueue().Pending() > 0) return true;
        if (world.sceneLoadPending()) return true;
        for (auto& check : busyChecks) {
            if (check()) return true;
        }
        return false;
    };
    for (int i = 0; i < maxFrames; ++i) {
        if (!busy()) return true;
        Step();
    }
    // The loop tests before each step, so the effect of the last step still needs a look: with a
    // limit of 3, work that ends in the third frame counts as settled.
    return !busy();
}

// The event is queued and one frame is stepped so the game can take it in; Drag and Release do the
// same, giving each pointer event a frame of its own. With frames held, it waits in the queue.
void Driver::Impl::Press(glm::vec2 p) {
    world.input().Push({engine::PointerEvent::Type::Down, p});
    Frames(1);
}

void Driver::Impl::Drag(glm::vec2 p) {
    world.input().Push({engine::PointerEvent::Type::Move, p});
    Frames(1);
}

void Driver::Impl::Release(glm::vec2 p) {
    world.input().Push({engine::PointerEvent::Type::Up, p});
    Frames(1);
}

namespace {

// The check must come first, because indexing a const JSON object with a missing key is undefined.
// The returned reference points into cmd and lives only as long as it does.
const nlohmann::json& Field(const nlohmann::json& cmd, const char* field) {
    if (!cmd.contains(field)) throw DriverError(std::string("missing field \"") + field + "\"");
    return cmd[field];
}

std::string Quoted(const char* field) {
    return std::string("field \"") + field + "\"";
}

}  // namespace

// Accepts whole numbers only: 3 passes, while 3.0 is stored as a float and is refused. Both bounds
// are allowed values.
std::int64_t Driver::Impl::Integer(const Json& v, std::string_view what, std::int64_t lo,
                                   std::int64_t hi) {
    auto refuse = [&] {
        return DriverError(fmt::format("{} must be an integer from {} to {}", what, lo, hi));
    };
    std::int64_t value = 0;
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // Compared as unsigned before the cast, since a value above the signed 64-bit maximum
        // would turn negative. A negative hi counts as 0 here: with hi -1, 5 is refused at once
        // and 0 by the range check below.
        if (u > static_cast<std::uint64_t>(hi < 0 ? 0 : hi)) throw refuse();
        value = static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        value = v.get<std::int64_t>();
    } else {
        throw refuse();
    }
    if (value < lo || value > hi) throw refuse();
    return value;
}

double Driver::Impl::Real(const Json& v, std::string_view what, double lo, double hi) {
    // The negation also refuses NaN and the infinities of overlong literals.
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
        throw DriverError(fmt::format("{} must be a number from {} to {}", what, lo, hi));
    }
    return v.get<double>();
}

// The bounds are ints, so the cast back cannot lose anything.
int Driver::Impl::Int(const Json& cmd, const char* field, int lo, int hi) {
    return static_cast<int>(Integer(Field(cmd, field), Quoted(field), lo, hi));
}

std::int64_t Driver::Impl::Int64(const Json& cmd, const char* field, std::int64_t lo,
                                 std::int64_t hi) {
    return Integer(Field(cmd, field), Quoted(field), lo, hi);
}

double Driver::Impl::Number(const Json& cmd, const char* field, double lo, double hi) {
    return Real(Field(cmd, field), Quoted(field), lo, hi);
}

std::string Driver::Impl::String(const Json& cmd, const char* field) {
    if (!cmd.contains(field)) throw DriverError(std::string("missing field \"") + field + "\"");
    const Json& v = cmd[field];
    if (!v.is_string()) throw DriverError(std::string("field \"") + field + "\" must be a string");
    return v.get<std::string>();
}

bool Driver::Impl::Bool(const Json& cmd, const char* field) {
    if (!cmd.contains(field)) throw DriverError(std::string("missing field \"") + field + "\"");
    const Json& v = cmd[field];
    if (!v.is_boolean())
        throw DriverError(std::string("field \"") + field + "\" must be true or false");
    return v.get<bool>();
}

const nlohmann::json& Driver::Impl::Array(const Json& cmd, const char* field) {
    if (!cmd.contains(field)) throw DriverError(std::string("missing field \"") + field + "\"");
    const Json& v = cmd[field];
    if (!v.is_array()) throw DriverError(std::string("field \"") + field + "\" must be an array");
    return v;
}

Driver::Driver(Game& game) : impl_(std::make_unique<Impl>(game)) {
    RegisterCoreCommands(*impl_);
    RegisterBoardCommands(*impl_);
    RegisterDeviceCommands(*impl_);
    Impl* impl = impl_.get();
    // The hook is static and outlives this object, so the destructor clears it; otherwise a later
    // quit would reach a freed Impl. It only sets a flag, which lets the current command finish
    // and be answered.
    BackKey::onQuit = [impl] { impl->quitRequested = true; };
}

Driver::~Driver() {
    BackKey::onQuit = nullptr;
}

void Driver::SetRenderer(std::function<std::string(const std::string& path)> screenshot,
                         std::function<void()> afterFrame) {
    impl_->screenshot = std::move(screenshot);
    impl_->afterFrame = std::move(afterFrame);
}

std::string Driver::Handle(std::string_view line) {
    using Json = nlohmann::json;
    Json answer;
    // With exceptions turned off, malformed text comes back as a discarded value and is answered
    // like any other non-object.
    Json cmd = Json::parse(line, nullptr, false);
    if (cmd.is_discarded() || !cmd.is_object()) {
        answer = {{"ok", false}, {"error", "not a JSON object"}};
        return answer.dump();
    }
    if (!cmd.contains("cmd") || !cmd["cmd"].is_string()) {
        answer = {{"ok", false}, {"error", "missing field \"cmd\""}};
        return answer.dump();
    }
    std::string name = cmd["cmd"].get<std::string>();
    auto it = impl_->commands.find(name);
    if (it == impl_->commands.end()) {
        answer = {{"ok", false}, {"error", "unknown command \"" + name + "\""}};
        return answer.dump();
    }
    try {
        answer = it->second(cmd);
        // A handler may return nothing useful and still be answered with {"ok":true}; an "ok" it
        // sets itself is kept.
        if (!answer.is_object()) answer = Json::object();
        if (!answer.contains("ok")) answer["ok"] = true;
    } catch (const DriverError& e) {
        answer = {{"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        answer = {{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
    }
    // Invalid UTF-8 in an answer is replaced, as the default would throw here, outside the try
    // block.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Handle turns standard exceptions into answers, so the flag is reset after a failed command too.
std::string Driver::HandleWithoutFrames(std::string_view line) {
    impl_->holdFrames = true;
    std::string answer = Handle(line);
    impl_->holdFrames = false;
    return answer;
}

int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << Handle(line) << '\n';
        // Flushed per answer, so a program on the other end of a pipe can wait for it before
        // sending the next command.
        out.flush();
        if (impl_->quitRequested) {
            impl_->game.Flush();
            break;
        }
        // The cheap text search avoids parsing each line twice. The word may also appear inside
        // another command's value, so the parsed "cmd" decides.
        if (line.find("\"quit\"") != std::string::npos && impl_->commands.count("quit")) {
            auto cmd = nlohmann::json::parse(line, nullptr, false);
            if (cmd.is_object() && cmd.value("cmd", "") == "quit") break;
        }
    }
    return 0;
}

}  // namespace tessel

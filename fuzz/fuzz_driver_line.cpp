// The JSON-lines driver: whatever a script sends, every line gets one answer that is a JSON
// object with a boolean "ok" (and a text "error" when it is false), and nothing crashes.
//
// One input is up to 4 KiB and up to 8 lines, handled in order on a game booted to the home
// scene for that input alone, so every crash file stands alone and every input leaves the heap as
// it found it. That is what lets libFuzzer's leak check run after every input: a game kept across
// inputs grows (the store, the event list, the log, whatever scene it was left in), libFuzzer
// reads each such input as a possible leak, re-runs it and scans the heap, and after a thousand
// of those it turns leak detection off for the rest of the run. A fresh game per input also runs
// faster than a kept one paying for those scans (about 260 inputs a second against 120).
// TESSEL_FUZZ_DRIVER_RESET=N keeps a game for N inputs instead, to reach states that take more
// than 8 lines; leak detection then switches itself off as described.
// To keep each input fast, commands that run the clock are bounded before they reach the
// driver: "advance" runs at most 1 s, "settle" at most 2 s (its default of 300 s is replaced),
// and "drop" does not settle. Only values the driver would accept are bounded: numbers past its
// ranges (a day of game time, 32 or 64 bits) go through as sent, so its refusals are fuzzed too.
// Every other line goes through byte for byte.
// TESSEL_FUZZ_DRIVER_ECHO=1 prints each line sent and the start of its answer (=N: N characters),
// to see what a seed does.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "app/game.h"
#include "engine/clock.h"
#include "fuzz_check.h"
#include "ui/scene_index.h"

namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxInput = 4096;
constexpr int kMaxLines = 8;
constexpr double kMaxAdvanceSeconds = 1.0;
constexpr int kMaxSettleSeconds = 2;

struct Session {
    static tessel::GameOptions Options() {
        tessel::GameOptions o;
        o.memoryStore = true;
        o.writeAnalytics = false;
        o.assets = TESSEL_SOURCE_DIR "/assets";
        o.seed = 1;
        return o;
    }
    Session() : game(Options()), driver(game) { game.Boot(tessel::SceneIndex::home); }
    // The driver's "clock" command points the wall clock at this game's time.
    ~Session() { engine::WallClock::Reset(); }

    tessel::Game game;
    tessel::Driver driver;
};

// A kept game is never destroyed at exit: the engine's log and operation registries are statics
// that may be gone by then.
Session* session = nullptr;
long inputsSinceReset = 0;

// How much of each answer to print (0: nothing).
int EchoLength() {
    static const int length = [] {
        const char* text = std::getenv("TESSEL_FUZZ_DRIVER_ECHO");
        if (!text) return 0;
        int n = std::atoi(text);
        return n > 1 ? n : 400;
    }();
    return length;
}

long ResetEvery() {
    static const long every = [] {
        const char* text = std::getenv("TESSEL_FUZZ_DRIVER_RESET");
        long n = text ? std::strtol(text, nullptr, 10) : 0;
        return n > 0 ? n : 1L;
    }();
    return every;
}

// The longest run the driver takes for one command ("advance" seconds, "settle" maxSeconds).
constexpr double kDriverMaxSeconds = 24 * 3600;

// A run the driver would accept but that is longer than the fuzz bound. Anything the driver
// refuses (past a day, a fraction where it wants a whole number, not a number) is left alone.
bool AcceptedAndLongerThan(const Json& v, double limit, bool whole) {
    if (whole ? !v.is_number_integer() : !v.is_number()) return false;
    const double seconds = v.get<double>();
    return seconds > limit && seconds <= kDriverMaxSeconds;
}

// The line as the driver will get it: commands that run the clock are bounded, the rest is
// passed on untouched (parsed exactly as the driver parses it, so both see the same command).
std::string Bounded(std::string_view line) {
    Json cmd = Json::parse(line, nullptr, false);
    if (cmd.is_discarded() || !cmd.is_object()) return std::string(line);
    auto name = cmd.find("cmd");
    if (name == cmd.end() || !name->is_string()) return std::string(line);
    const std::string& command = name->get_ref<const std::string&>();
    bool changed = false;
    if (command == "advance") {
        auto seconds = cmd.find("seconds");
        if (seconds != cmd.end() && AcceptedAndLongerThan(*seconds, kMaxAdvanceSeconds, false)) {
            *seconds = kMaxAdvanceSeconds;
            changed = true;
        }
    } else if (command == "settle") {
        auto max = cmd.find("maxSeconds");
        if (max == cmd.end() || AcceptedAndLongerThan(*max, kMaxSettleSeconds, true)) {
            cmd["maxSeconds"] = kMaxSettleSeconds;
            changed = true;
        }
    } else if (command == "drop") {
        auto settle = cmd.find("settle");
        if (settle != cmd.end() && settle->is_boolean() && settle->get<bool>()) {
            *settle = false;
            changed = true;
        }
    }
    return changed ? cmd.dump() : std::string(line);
}

void CheckAnswer(std::string_view line, const std::string& answer) {
    std::string context = std::string(line) + "\n-> " + answer;
    Json json = Json::parse(answer, nullptr, false);
    if (json.is_discarded()) tessel::fuzz::Broken("the answer is not JSON", context);
    if (!json.is_object()) tessel::fuzz::Broken("the answer is not an object", context);
    auto ok = json.find("ok");
    if (ok == json.end() || !ok->is_boolean())
        tessel::fuzz::Broken("the answer has no boolean \"ok\"", context);
    if (!ok->get<bool>()) {
        auto error = json.find("error");
        if (error == json.end() || !error->is_string()) {
            tessel::fuzz::Broken("a failed answer has no \"error\" text", context);
        }
    }
    if (answer.find('\n') != std::string::npos)
        tessel::fuzz::Broken("the answer spans lines", context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;  // not added to the corpus
    if (!session) {
        session = new Session();
        inputsSinceReset = 0;
    }

    std::string_view input(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    while (!input.empty() && lines < kMaxLines) {
        std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;  // Run() skips these too
        ++lines;
        std::string sent = Bounded(line);
        std::string answer = session->driver.Handle(sent);
        if (EchoLength() > 0) {
            std::fprintf(stderr, "> %s\n< %.*s\n", sent.c_str(), EchoLength(), answer.c_str());
        }
        CheckAnswer(sent, answer);
    }
    // Built and taken down inside the same input, so the input's own allocations are all freed.
    if (++inputsSinceReset >= ResetEvery()) {
        delete session;
        session = nullptr;
    }
    return 0;
}

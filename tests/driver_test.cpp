// The driver's protocol: every line gets one JSON answer, errors change nothing, and the core
// commands reach the store, the clock and the scenes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "app/driver.h"
#include "app/game.h"
#include "engine/clock.h"
#include "platform/key_value_store.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

class DriverTest : public ::testing::Test {
protected:
    DriverTest() : game_(Options()), driver_(game_) { game_.Boot(SceneIndex::home); }
    // The clock commands change a process-wide wall clock, which must not leak into the next test.
    ~DriverTest() override { engine::WallClock::Reset(); }

    static GameOptions Options() { return testing::InMemoryGameOptions(); }
    // Json::parse throws on bad input, so each call also checks that the answer is valid JSON.
    Json Send(const std::string& line) { return Json::parse(driver_.Handle(line)); }

    // The driver is built on the game, so game_ must be declared first: it is then constructed
    // before driver_ and destroyed after it.
    Game game_;
    Driver driver_;
};

TEST_F(DriverTest, MalformedLinesAnswerAnErrorAndChangeNothing) {
    // A marker value: several of the bad lines try to write this same key, and it must still read
    // 7 at the end.
    Store().SetInt("keyCoin", 7);
    const char* bad[] = {
        "not json",
        "[1,2,3]",
        "{}",
        R"({"cmd":42})",
        R"({"cmd":"nonsense"})",
        R"({"cmd":"set","key":"keyCoin"})",
        R"({"cmd":"set","key":"keyCoin","int":"lots"})",
        R"({"cmd":"set","key":"keyCoin","int":1,"text":"x"})",
        R"({"cmd":"advance"})",
        R"({"cmd":"advance","seconds":-1})",
        R"({"cmd":"scene","index":9})",
        R"({"cmd":"call","op":"Nobody.Nothing"})",
        R"({"cmd":"press","path":"Canvas/NoSuchButton"})",
        R"({"cmd":"clock","unix":"today"})",
        R"({"cmd":"pointer","action":"tap","x":1,"y":1})",
        R"({"cmd":"pointer","action":"press","x":1})",
    };
    for (const char* line : bad) {
        Json answer = Send(line);
        EXPECT_FALSE(answer["ok"].get<bool>()) << line;
        EXPECT_TRUE(answer["error"].is_string()) << line;
    }
    EXPECT_EQ(Store().GetInt("keyCoin", 0), 7);
    // The driver is still alive and answering.
    EXPECT_TRUE(Send(R"({"cmd":"get","key":"keyCoin"})")["ok"].get<bool>());
}

// A hand on the window, not the board's own coordinates: press the tray stack where the state
// says it shows, slide to a slot's picture, let go. The slot takes the stack and the hand can
// stray between slots without the stack falling back to the tray.
TEST_F(DriverTest, ARawFingerDragsATrayStackOntoTheSlotUnderIt) {
    Json state = Send(R"({"cmd":"start","level":1})");
    ASSERT_TRUE(state["ok"].get<bool>()) << state.dump();
    // Plays one whole gesture in screen coordinates: a press, eight drags at t = 1/8 to 8/8, then
    // a release. The last drag already lies on the target, so the release adds no movement. It
    // settles before reading the state, so the caller sees the board at rest.
    auto slide = [&](const Json& from, const Json& to) {
        const double x0 = from[0], y0 = from[1], x1 = to[0], y1 = to[1];
        Send(Json{{"cmd", "pointer"}, {"action", "press"}, {"x", x0}, {"y", y0}}.dump());
        for (int i = 1; i <= 8; ++i) {
            const double t = i / 8.0;
            Send(Json{{"cmd", "pointer"},
                      {"action", "drag"},
                      {"x", x0 + (x1 - x0) * t},
                      {"y", y0 + (y1 - y0) * t}}
                     .dump());
        }
        Send(Json{{"cmd", "pointer"}, {"action", "release"}, {"x", x1}, {"y", y1}}.dump());
        Send(R"({"cmd":"settle"})");
        return Send(R"({"cmd":"state"})");
    };
    // Counts the tiles on one slot, 0 if the state does not list it. The fallback is spelled
    // std::size_t because both returns of the lambda must deduce the same type.
    auto stackOn = [](const Json& s, int row, int col) {
        for (const auto& slot : s["board"]) {
            if (slot["row"] == row && slot["col"] == col) return slot["colors"].size();
        }
        return std::size_t{0};
    };
    // Gives the slot's [x, y] on the screen, or a null value if the slot is not listed, from which
    // slide cannot read coordinates.
    auto slotScreen = [](const Json& s, int row, int col) {
        for (const auto& slot : s["board"]) {
            if (slot["row"] == row && slot["col"] == col) return slot["screen"];
        }
        return Json();
    };
    // Taken before the drag, because the stack leaves the tray when it is dropped.
    const std::size_t held = state["tray"][0].size();
    Json after = slide(state["trayScreen"][0], slotScreen(state, 2, 0));
    EXPECT_EQ(stackOn(after, 2, 0), held);

    // Half way between two free slots of one column, where their pick volumes meet.
    const Json low = slotScreen(after, 0, 0), high = slotScreen(after, 1, 0);
    const Json between = Json::array({(low[0].get<double>() + high[0].get<double>()) / 2,
                                      (low[1].get<double>() + high[1].get<double>()) / 2});
    // The tray list shrinks as stacks leave it, so index 1 counts among the stacks still there;
    // the size read here and the trayScreen point used below must share that index.
    const std::size_t next = after["tray"][1].size();
    Json last = slide(after["trayScreen"][1], between);
    // It went down on one of the two (and may have merged with its neighbour): every tile is
    // on the board, and the tray is one stack shorter.
    std::size_t onBoard = 0;
    for (const auto& slot : last["board"]) onBoard += slot["colors"].size();
    EXPECT_EQ(onBoard, held + next);
    EXPECT_EQ(last["tray"].size(), after["tray"].size() - 1);
    // The sum above covers the whole board; this one covers only rows 0 to 2 of column 0. As both
    // equal held + next, no tile landed anywhere else. Row 2 is included because that is where the
    // first stack went and a merge may have moved tiles.
    EXPECT_EQ(stackOn(last, 0, 0) + stackOn(last, 1, 0) + stackOn(last, 2, 0), held + next);
}

TEST_F(DriverTest, GetAndSetReachTheStoreWithTypes) {
    // A key that was never written reads as null, which tells it apart from a stored 0.
    EXPECT_TRUE(Send(R"({"cmd":"get","key":"keyNever"})")["value"].is_null());
    EXPECT_TRUE(Send(R"({"cmd":"set","key":"keyCoin","int":250})")["ok"].get<bool>());
    EXPECT_EQ(Send(R"({"cmd":"get","key":"keyCoin"})")["value"], 250);
    Send(R"({"cmd":"set","key":"TaichiTroasCache","float":0.5})");
    EXPECT_FLOAT_EQ(Send(R"({"cmd":"get","key":"TaichiTroasCache"})")["value"].get<float>(), 0.5f);
    Send(R"({"cmd":"set","key":"keyDateActive","text":"2026122"})");
    EXPECT_EQ(Send(R"({"cmd":"get","key":"keyDateActive"})")["value"], "2026122");
}

// Numbers past what a field can take are refused, never truncated, wrapped or overflowed: each
// line answers an error and leaves the store, the clocks, the scene and the board as they were.
TEST_F(DriverTest, OutOfRangeNumbersAnswerAnErrorAndChangeNothing) {
    Send(R"({"cmd":"set","key":"keyCoin","int":7})");
    // A set clock moves with the game's frames, so two snapshots with no frame between them can
    // agree on "wall" exactly.
    Send(R"({"cmd":"clock","unix":1800000000})");
    // Adds the stored coin and level and the wall clock to the driver's state, so that one
    // comparison catches a change in any of them.
    auto snapshot = [&] {
        Json state = Send(R"({"cmd":"state"})");
        state["coin"] = Send(R"({"cmd":"get","key":"keyCoin"})")["value"];
        state["level"] = Send(R"({"cmd":"get","key":"keyLevel"})")["value"];
        state["wall"] = engine::WallClock::NowSeconds();
        return state;
    };
    // Many of these would turn into plausible values if cut to 32 bits: 4294967297 is 2^32 + 1 and
    // would become level 1, 4294967396 would become 100 coins, and 4294967298 would become scene
    // 2. Others sit just past a limit: -2147483649 is one below the smallest 32-bit integer,
    // 9223372036854775808 is 2^63, one above the largest 64-bit one, and 1e39 exceeds the largest
    // float, about 3.4e38.
    const char* anywhere[] = {
        R"({"cmd":"settle","maxSeconds":2147483647})",
        R"({"cmd":"settle","maxSeconds":4294967297})",
        R"({"cmd":"settle","maxSeconds":0})",
        R"({"cmd":"settle","maxSeconds":1.5})",
        R"({"cmd":"advance","seconds":86401})",
        R"({"cmd":"advance","seconds":1e300})",
        R"({"cmd":"clock","unix":1e300})",
        R"({"cmd":"clock","unix":253402300800})",
        R"({"cmd":"clock","unix":-1})",
        R"({"cmd":"set","key":"keyCoin","int":4294967396})",
        R"({"cmd":"set","key":"keyCoin","int":-2147483649})",
        R"({"cmd":"set","key":"keyCoin","int":18446744073709551615})",
        R"({"cmd":"set","key":"keyCoin","int":100.5})",
        R"({"cmd":"set","key":"keyCoin","int64":9223372036854775808})",
        R"({"cmd":"set","key":"keyCoin","int64":1e19})",
        R"({"cmd":"set","key":"keyCoin","float":1e39})",
        R"({"cmd":"scene","index":4294967298})",
        R"({"cmd":"start","level":4294967297})",
        R"({"cmd":"start","level":0})",
        R"({"cmd":"pointer","action":"press","x":1e300,"y":10})",
        R"({"cmd":"call","op":"HeartImage.OnAddTapped","args":[18446744073709551615]})",
    };
    // One baseline serves the whole loop, since a refused line must leave nothing changed for the
    // next.
    Json before = snapshot();
    for (const char* line : anywhere) {
        Json answer = Send(line);
        EXPECT_FALSE(answer["ok"].get<bool>()) << line;
        EXPECT_TRUE(answer["error"].is_string()) << line;
        EXPECT_EQ(snapshot(), before) << line;
    }

    // A level has to be in play here, so that a refusal can be put down to the number and not to a
    // missing board.
    ASSERT_TRUE(Send(R"({"cmd":"start","level":1})")["ok"].get<bool>());
    // Cut to 32 bits, 4294967296 would become 0, a valid row or tray index, and 4294967295 would
    // become -1. The 1.0 is refused although its value is whole, because JSON parses it as a
    // floating-point number.
    const char* onTheBoard[] = {
        R"({"cmd":"drop","tray":0,"row":4294967296,"col":0})",
        R"({"cmd":"drop","tray":4294967296,"row":0,"col":0})",
        R"({"cmd":"tapSlot","row":0,"col":4294967295})",
        R"({"cmd":"setStack","row":0,"col":0,"colors":[4294967297]})",
        R"({"cmd":"setStack","row":0,"col":0,"colors":[1.0]})",
        R"({"cmd":"setTray","stacks":[[4294967296],[1],[2]]})",
    };
    // Starting the level changed the state, so the baseline has to be taken again.
    before = snapshot();
    for (const char* line : onTheBoard) {
        Json answer = Send(line);
        EXPECT_FALSE(answer["ok"].get<bool>()) << line;
        EXPECT_TRUE(answer["error"].is_string()) << line;
        EXPECT_EQ(snapshot(), before) << line;
    }
}

// Times live in 64 bits: "int64" writes one and "get" reads it back whole.
TEST_F(DriverTest, WideIntegersReachTheStoreWhole) {
    // Kept in a signed 32-bit integer, 4102444800 would read back as -192522496.
    EXPECT_TRUE(Send(R"({"cmd":"set","key":"keyHeartTimeUnlimit","int64":4102444800})")["ok"]);
    EXPECT_EQ(Send(R"({"cmd":"get","key":"keyHeartTimeUnlimit"})")["value"], 4102444800LL);
    EXPECT_EQ(Store().FindInt64("keyHeartTimeUnlimit"), 4102444800LL);
    // The smallest 32-bit integer is still accepted; the range test refuses the number one below
    // it.
    EXPECT_TRUE(Send(R"({"cmd":"set","key":"keyCoin","int":-2147483648})")["ok"]);
    EXPECT_EQ(Store().FindInt("keyCoin"), INT32_MIN);
}

// Past 2038 the lives counter reads an unlimited-lives period that ended 200 s ago as ended: the
// stored end is cleared and the refill countdown runs, not a countdown of negative minutes.
TEST_F(DriverTest, AnUnlimitedPeriodThatEndedBefore2038ReadsAsEndedAfterIt) {
    // The clock stands 200 s after the stored end, which is the last second a signed 32-bit count
    // can hold. Cut to 32 bits this clock would be -2147483449, long before that end, and the
    // period would seem to be still running.
    Send(R"({"cmd":"clock","unix":2147483847})");
    Send(R"({"cmd":"set","key":"keyHeartTimeUnlimit","int64":2147483647})");
    Send(R"({"cmd":"set","key":"keyHeart","int":3})");
    ASSERT_TRUE(Send(R"({"cmd":"start","level":1})")["ok"].get<bool>());
    // Stays empty if no element matches, so a missing counter fails the comparison below.
    std::string text;
    const Json ui = Send(R"({"cmd":"ui"})");
    for (const auto& e : ui["elements"]) {
        if (e["path"].get<std::string>().find("HeartImage/TextTime") != std::string::npos) {
            text = e["text"];
        }
    }
    EXPECT_EQ(text, "30:00");
    EXPECT_EQ(Send(R"({"cmd":"get","key":"keyHeartTimeUnlimit"})")["value"], 0);
}

TEST_F(DriverTest, AdvanceRunsFramesOfTheVirtualClock) {
    // Advancing by 0 is allowed and still reports the time, which gives a baseline without asking
    // for any frames.
    double before = Send(R"({"cmd":"advance","seconds":0})")["time"].get<double>();
    Json answer = Send(R"({"cmd":"advance","seconds":2})");
    // Time moves in whole frames, so the result may be off by one frame of 1/60 s, plus a little
    // for rounding.
    EXPECT_NEAR(answer["time"].get<double>() - before, 2.0, 1.0 / 60 + 1e-6);
}

TEST_F(DriverTest, ClockSetsTheWallClockWhichThenRunsWithTheGame) {
    Send(R"({"cmd":"clock","unix":1800000000})");
    EXPECT_NEAR(engine::WallClock::NowSeconds(), 1800000000.0, 0.01);
    Send(R"({"cmd":"advance","seconds":10})");
    // The ten seconds are virtual: the wall clock follows the frames that were run, not the real
    // time the test takes.
    EXPECT_NEAR(engine::WallClock::NowSeconds(), 1800000010.0, 0.05);
}

TEST_F(DriverTest, SceneCommandLoadsByIndex) {
    Json answer = Send(R"({"cmd":"scene","index":0})");
    EXPECT_EQ(answer["scene"], 0);
    // The splash scene goes home by itself after its bar has filled (0.2 s + 3 s).
    Send(R"({"cmd":"advance","seconds":3.4})");
    EXPECT_EQ(game_.world().activeScene(), SceneIndex::home);
}

TEST_F(DriverTest, PressClicksAVisibleButtonByPath) {
    Json ui = Send(R"({"cmd":"ui"})");
    bool found = false;
    for (auto& e : ui["elements"]) {
        if (e["path"] == "Canvas/ScreenHolder/ScreenHome/ButtonPlay") {
            found = true;
            EXPECT_EQ(e["kind"], "button");
            EXPECT_TRUE(e["interactable"].get<bool>());
        }
    }
    // Stops here if the button is not listed, so the press below is not tried on a missing path.
    ASSERT_TRUE(found);
    // Reading the events also empties the list, so the first entry read after the press belongs to
    // the tap.
    Send(R"({"cmd":"events"})");
    EXPECT_TRUE(Send(R"({"cmd":"press","path":"Canvas/ScreenHolder/ScreenHome/ButtonPlay"})")["ok"]
                    .get<bool>());
    Json events = Send(R"({"cmd":"events"})")["events"];
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["name"], "home_play_tapped");
    EXPECT_EQ(events[0]["params"]["level_name"], "1");
}

TEST_F(DriverTest, ScreenshotsNeedARendererThatSeesEveryFrame) {
    // No renderer is set yet, so the command must fail, and its message must name the option that
    // provides one.
    Json answer = Send(R"({"cmd":"screenshot","path":"/tmp/never.png"})");
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_NE(answer["error"].get<std::string>().find("--render"), std::string::npos);

    // The callbacks below hold these locals by reference while driver_ outlives the test body, so
    // no command may run once the body has returned.
    std::vector<std::string> saved;
    int frames = 0;
    std::string failure;
    // The first callback saves a picture and returns an error text, empty for success; the second
    // is called once for each frame.
    driver_.SetRenderer(
        [&](const std::string& path) {
            saved.push_back(path);
            return failure;
        },
        [&] { ++frames; });
    Send(R"({"cmd":"advance","seconds":1})");
    // One second is 60 frames of 1/60 s.
    EXPECT_EQ(frames, 60);
    EXPECT_TRUE(Send(R"({"cmd":"screenshot","path":"/tmp/home.png"})")["ok"].get<bool>());
    EXPECT_FALSE(Send(R"({"cmd":"screenshot","path":""})")["ok"].get<bool>());
    failure = "disk full";
    answer = Send(R"({"cmd":"screenshot","path":"/tmp/again.png"})");
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["error"], "disk full");
    // The empty path never reached the callback, while the failed save did: it is recorded before
    // the error text is returned.
    EXPECT_EQ(saved, (std::vector<std::string>{"/tmp/home.png", "/tmp/again.png"}));
    // A settle draws its frames too.
    frames = 0;
    Send(R"({"cmd":"scene","index":0})");
    Send(R"({"cmd":"settle"})");
    // Only a lower bound, more than one second of frames, because the exact number depends on when
    // the scene comes to rest.
    EXPECT_GT(frames, 60);
}

}  // namespace
}  // namespace tessel

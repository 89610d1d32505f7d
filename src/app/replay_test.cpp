// Levels recorded as they are played, and played back: a level driven through the real input
// path (drops, a booster, a rewarded video on the win popup) is written to the data folder and
// its replay ends on the same board, goal and stored values; a replay fed other answers or
// another random source does not; the folder keeps the newest twenty records; a broken record
// is refused with the field named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "app/driver.h"
#include "app/game.h"
#include "app/level_recorder.h"
#include "app/replay.h"
#include "engine/clock.h"
#include "engine/tweens.h"
#include "platform/ad_network.h"
#include "platform/temp_dir.h"
#include "services/ad_bridge.h"
#include "services/max_manager.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;
using Place = std::pair<int, int>;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Assets() {
    return std::string(TESSEL_SOURCE_DIR) + "/assets";
}

// The board's neighbours of a slot: same column up and down; for an even column the columns
// beside at the same row and the row below, for an odd column at the same row and the row above.
std::vector<Place> Around(Place p) {
    auto [row, col] = p;
    const int side = (col & 1) ? row + 1 : row - 1;
    return {{row + 1, col},  {row - 1, col}, {row, col + 1},
            {side, col + 1}, {row, col - 1}, {side, col - 1}};
}

// Plays level 1 through the driver as a player would, with fixtures for the quick runs of ten,
// and returns the file its recording went to.
struct PlayedLevel {
    std::filesystem::path file;
    int coins = 0;
    int goal = 0;
};

PlayedLevel PlayOneLevel(const std::filesystem::path& recordDir) {
    GameOptions o = testing::InMemoryGameOptions();
    o.recordDir = recordDir;
    o.seed = 7;
    // The driver's clock reads the game's time: it goes when the game goes.
    struct ClockReset {
        ~ClockReset() { engine::WallClock::Reset(); }
    } clockReset;
    Game game(o);
    Driver driver(game);
    auto send = [&](const Json& cmd) { return testing::SendOk(driver, cmd); };
    send({{"cmd", "clock"}, {"unix", 1'800'000'000}});
    game.Boot(SceneIndex::home);
    if (ADBridge::instance && ADBridge::instance->maxAds)
        ADBridge::instance->maxAds->sdk()->Script(true);
    send({{"cmd", "set"}, {"key", "keyCoin"}, {"int", 40}});
    send({{"cmd", "set"}, {"key", "keyBoosterHammer"}, {"int", 2}});
    send({{"cmd", "start"}, {"level", 1}});
    send({{"cmd", "settle"}});

    auto free = [&] {
        std::vector<Place> out;
        const Json state = send({{"cmd", "state"}});
        for (const auto& s : state["board"])
            if (!s["locked"].get<bool>() && s["colors"].empty())
                out.push_back({s["row"], s["col"]});
        return out;
    };
    // Three drops of what the tray dealt, on the first free slots.
    for (int i = 0; i < 3; ++i) {
        const Place p = free().front();
        send({{"cmd", "drop"}, {"tray", 0}, {"row", p.first}, {"col", p.second}});
        send({{"cmd", "settle"}});
    }
    // The hammer on whatever stack stands first on the board.
    send({{"cmd", "press"}, {"path", "Canvas/BoosterHammer"}});
    const Json before = send({{"cmd", "state"}});
    for (const auto& s : before["board"]) {
        if (s["colors"].empty()) continue;
        send({{"cmd", "tapStack"}, {"row", s["row"]}, {"col", s["col"]}});
        break;
    }
    send({{"cmd", "settle"}});
    // Runs of ten until the goal is met: nine tiles on a slot, one dropped beside them.
    for (int run = 0; run < 20 && !send({{"cmd", "state"}})["flags"]["isGameEnd"].get<bool>();
         ++run) {
        const std::vector<Place> open = free();
        const std::set<Place> openSet(open.begin(), open.end());
        bool done = false;
        for (Place a : open) {
            for (Place b : Around(a)) {
                if (!openSet.count(b) || done) continue;
                const int color = run % 6;
                send({{"cmd", "setStack"},
                      {"row", a.first},
                      {"col", a.second},
                      {"colors", std::vector<int>(9, color)}});
                send({{"cmd", "setTray"}, {"stacks", {{color}, {color}, {color}}}});
                send({{"cmd", "drop"}, {"tray", 0}, {"row", b.first}, {"col", b.second}});
                send({{"cmd", "settle"}});
                done = true;
            }
            if (done) break;
        }
        if (!done) ADD_FAILURE() << "no two free slots side by side";
    }
    PlayedLevel played;
    const Json state = send({{"cmd", "state"}});
    EXPECT_TRUE(state["flags"]["isGameEnd"].get<bool>());
    played.goal = state["goal"]["current"].get<int>();
    // The popup choice: the doubled reward, paid by a video that plays to its end.
    send({{"cmd", "ads"}, {"fill", true}, {"next", "complete"}});
    send({{"cmd", "press"}, {"path", "Canvas/PopupWin/Content/ButtonX2"}});
    send({{"cmd", "settle"}});
    EXPECT_EQ(send({{"cmd", "state"}})["scene"], SceneIndex::home);
    played.coins = send({{"cmd", "get"}, {"key", "keyCoin"}})["value"].get<int>();
    played.file = game.levelRecorder()->lastFile();
    EXPECT_TRUE(game.levelRecorder()->lastError().empty()) << game.levelRecorder()->lastError();
    return played;
}

class LevelReplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        played_ = new PlayedLevel(PlayOneLevel(dir_->path() / "replays"));
    }
    static void TearDownTestSuite() {
        delete played_;
        delete dir_;
    }
    static LevelRecord Record() {
        LevelRecord r;
        std::string error;
        EXPECT_TRUE(LevelRecordFromJson(ReadAll(played_->file), r, &error)) << error;
        return r;
    }
    static inline TempDir* dir_ = nullptr;
    static inline PlayedLevel* played_ = nullptr;
};

TEST_F(LevelReplayTest, APlayedLevelIsWrittenToTheDataFolderForTheOwnerOnly) {
    ASSERT_FALSE(played_->file.empty());
    EXPECT_EQ(played_->file.parent_path(), dir_->path() / "replays");
    const std::string name = played_->file.filename().string();
    EXPECT_NE(name.find("-level-1.json"), std::string::npos) << name;
    struct stat st {};
    ASSERT_EQ(stat(played_->file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    struct stat folder {};
    ASSERT_EQ(stat(played_->file.parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    const LevelRecord r = Record();
    EXPECT_EQ(r.level, 1);
    EXPECT_TRUE(r.end.ended);
    EXPECT_EQ(r.end.goal, played_->goal);
    // What the level started from and how it ended, as stored values.
    ASSERT_TRUE(r.store.count("keyCoin"));
    EXPECT_EQ(r.store.at("keyCoin"), RecordedValue{std::int64_t{40}});
    ASSERT_TRUE(r.end.store.count("keyCoin"));
    EXPECT_EQ(r.end.store.at("keyCoin"), RecordedValue{std::int64_t{played_->coins}});
    EXPECT_EQ(played_->coins, 40 + 15);
    // The video's answer, and the drops, the booster and the popup press as pointer input.
    ASSERT_EQ(r.adRequests, std::vector<std::string>{"rewarded"});
    ASSERT_EQ(r.adAnswers.size(), 1u);
    EXPECT_TRUE(r.adAnswers[0].value);
    EXPECT_GE(r.inputs.size(), 4u * 3u);
}

TEST_F(LevelReplayTest, TheReplayEndsOnTheSameBoardGoalAndStoredValues) {
    const LevelRecord r = Record();
    LevelReplay replay(r, Assets());
    const ReplayResult result = replay.Run();
    ASSERT_TRUE(result.error.empty()) << result.error;
    std::string diffs;
    for (const auto& d : result.differences) diffs += d + "\n";
    EXPECT_TRUE(result.same()) << diffs;
    EXPECT_EQ(result.end.goal, played_->goal);
    EXPECT_EQ(result.end.store.at("keyCoin"), RecordedValue{std::int64_t{played_->coins}});
    EXPECT_EQ(result.end.frame, r.end.frame);
}

// The comparison is not blind: a replay fed something else ends somewhere else, and says where.
TEST_F(LevelReplayTest, AReplayFedOtherAnswersOrAnotherRandomSourceDiffers) {
    struct Case {
        const char* what;
        std::function<void(LevelRecord&)> change;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"the video closed early", [](LevelRecord& r) { r.adAnswers[0].value = false; }, "keyCoin"},
        {"another random source", [](LevelRecord& r) { r.random.state ^= 0x5555; }, "board"},
        {"fewer coins at the start",
         [](LevelRecord& r) { r.store["keyCoin"] = RecordedValue{std::int64_t{1}}; }, "keyCoin"},
    };
    for (const Case& c : cases) {
        LevelRecord r = Record();
        c.change(r);
        LevelReplay replay(r, Assets());
        const ReplayResult result = replay.Run();
        ASSERT_TRUE(result.error.empty()) << c.what << ": " << result.error;
        EXPECT_FALSE(result.same()) << c.what;
        std::string diffs;
        for (const auto& d : result.differences) diffs += d + "\n";
        EXPECT_NE(diffs.find(c.mentions), std::string::npos) << c.what << ":\n" << diffs;
    }
}

TEST(LevelRecordFolderTest, KeepsTheNewestTwenty) {
    TempDir dir;
    const auto base = std::filesystem::file_time_type::clock::now();
    for (int i = 0; i < 23; ++i) {
        const auto p = dir.path() / ("r" + std::to_string(100 + i) + ".json");
        std::ofstream(p) << "{}";
        // Written in reverse name order, so age and not the name decides.
        std::filesystem::last_write_time(p, base - std::chrono::minutes(i));
    }
    std::ofstream(dir.path() / "notes.txt") << "kept";
    PruneLevelRecords(dir.path(), kKeptLevelRecords);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left.size(), 21u);
    EXPECT_TRUE(left.count("notes.txt"));
    for (int i = 20; i < 23; ++i)
        EXPECT_FALSE(left.count("r" + std::to_string(100 + i) + ".json")) << i;
    EXPECT_TRUE(left.count("r119.json"));
}

TEST(LevelRecordFormatTest, ABrokenRecordIsRefusedWithItsField) {
    const Json good = {{"version", 1},
                       {"level", 3},
                       {"screen", {540, 960}},
                       {"random", {{"state", "00000000000000ff"}, {"inc", "0000000000000001"}}},
                       {"store", {{"keyCoin", {{"int", 5}}}, {"keyName", nullptr}}},
                       {"input", {{3, "down", 10.5, 20.25}, {4, "text", "ab"}}},
                       {"clock", {{0, 1.8e9}}},
                       {"ads", {{"requests", {"rewarded"}}, {"answers", {{0, 12, true}}}}},
                       {"end", {{"frame", 40}, {"store", {{"keyCoin", {{"int", 20}}}}}}}};
    LevelRecord r;
    std::string error;
    ASSERT_TRUE(LevelRecordFromJson(good.dump(), r, &error)) << error;
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.random.state, 0xffu);
    EXPECT_EQ(r.inputs[0].x, 10.5f);
    EXPECT_EQ(r.inputs[1].text, "ab");
    EXPECT_FALSE(r.store.at("keyName").has_value());
    // Written and read again, the record is the same.
    LevelRecord again;
    ASSERT_TRUE(LevelRecordFromJson(LevelRecordToJson(r), again, &error)) << error;
    EXPECT_EQ(LevelRecordToJson(again), LevelRecordToJson(r));

    struct Case {
        const char* field;
        Json value;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"version", 2, "version"},
        {"level", 0, "level"},
        {"screen", {540}, "screen"},
        {"random", {{"state", "xyz"}, {"inc", "1"}}, "random"},
        {"store", {{"keyCoin", {{"int", "five"}}}}, "store"},
        {"input", {{3, "hover", 1, 2}}, "input"},
        {"ads", {{"answers", {{0, 12}}}}, "ads.answers"},
        {"end", {{"store", Json::object()}}, "end"},
        {"onlineX", nullptr, ""},  // unknown fields are ignored
    };
    for (const Case& c : cases) {
        Json broken = good;
        broken[c.field] = c.value;
        LevelRecord out;
        std::string why;
        const bool ok = LevelRecordFromJson(broken.dump(), out, &why);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(ok) << c.field << ": " << why;
        } else {
            EXPECT_FALSE(ok) << c.field;
            EXPECT_EQ(why.rfind(c.error, 0), 0u) << c.field << ": " << why;
        }
    }
    EXPECT_FALSE(LevelRecordFromJson("not json", r, &error));
}

// The game steps frames of exactly 1/60 s, whatever the display's pace, so a replay (which steps
// those frames) meets the same ones.
TEST(GameRealTimeTest, StepsWholeSixtiethsWhateverTheDisplayGives) {
    Game game(testing::InMemoryGameOptions());
    auto frames = [&] { return game.world().time().frameCount; };
    // A display near 60 Hz, early and late by turns: one step per picture, never none or two.
    for (int i = 0; i < 60; ++i) {
        game.RunRealTime(1.0 / 60.0 + (i % 2 ? 0.0015 : -0.0015));
        ASSERT_EQ(frames(), static_cast<uint64_t>(i + 1)) << i;
    }
    EXPECT_FLOAT_EQ(game.world().time().deltaTime, 1.0f / 60.0f);
    // 120 Hz: a step every second picture.
    for (int i = 0; i < 60; ++i) game.RunRealTime(1.0 / 120.0);
    EXPECT_EQ(frames(), 90u);
    // 30 Hz: two per picture.
    for (int i = 0; i < 10; ++i) game.RunRealTime(1.0 / 30.0);
    EXPECT_EQ(frames(), 110u);
    // A five-second stall runs a tenth of a second.
    game.RunRealTime(5.0);
    EXPECT_EQ(frames(), 116u);
}

// A still screen's loop may sleep for as long as StillAhead says, then run the time it slept:
// how long is bounded by the next timed call on either clock, and nothing may wait at all while
// the next frame has work.
TEST(GameRealTimeTest, StillAheadEndsAtTheNextTimedCallOnEitherClock) {
    struct Case {
        const char* what;
        std::function<void(engine::World&)> apply;
        double ahead;
    };
    const Case cases[] = {
        {"nothing timed", [](engine::World&) {}, 1.0},
        {"an unscaled call",
         [](engine::World& w) {
             w.scheduler().After(
                 0.25f, [] {}, nullptr, true);
         },
         0.25},
        {"a scaled call at half speed",
         [](engine::World& w) {
             w.time().timeScale = 0.5f;
             w.scheduler().After(0.25f, [] {});
         },
         0.5},
        {"a scaled call on a held clock",
         [](engine::World& w) {
             w.time().timeScale = 0.0f;
             w.scheduler().After(0.25f, [] {});
         },
         1.0},
        {"a call past the limit", [](engine::World& w) { w.scheduler().After(5.0f, [] {}); }, 1.0},
        {"a tween", [](engine::World& w) { engine::DODelay(w, 0.5f, [] {}); }, 0.0},
        {"input", [](engine::World& w) { w.input().PushText("x"); }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game(testing::InMemoryGameOptions());
        game.RunRealTime(1.0 / 60.0);
        c.apply(game.world());
        EXPECT_NEAR(game.StillAhead(1.0), c.ahead, 1e-6);
    }
}

// The time a loop slept through runs all of it, frame by frame, however long: the clocks and
// every timed call keep to the frames of a loop that woke for each.
TEST(GameRealTimeTest, WaitedTimeRunsEveryFrameOfItLikeFramesOneByOne) {
    struct Run {
        Game game{testing::InMemoryGameOptions()};
        std::vector<uint64_t> calls;
        Run() {
            for (float at : {0.3f, 0.8f, 1.1f}) {
                game.world().scheduler().After(
                    at, [this] { calls.push_back(game.world().time().frameCount); });
            }
        }
    };
    Run woken, waiting;
    for (int i = 0; i < 90; ++i) woken.game.RunRealTime(1.0 / 60.0);
    // Slept in three stretches, one far past the cap on a stall.
    waiting.game.RunWaitedTime(0.25);
    waiting.game.RunWaitedTime(0.5);
    waiting.game.RunWaitedTime(0.75);
    EXPECT_EQ(waiting.game.world().time().frameCount, woken.game.world().time().frameCount);
    EXPECT_DOUBLE_EQ(waiting.game.world().time().unscaledTime,
                     woken.game.world().time().unscaledTime);
    EXPECT_EQ(waiting.calls, woken.calls);
    EXPECT_EQ(woken.calls.size(), 3u);
    EXPECT_LT(waiting.game.framesStepped(), 10u) << "the frames between the calls were passed";
}

}  // namespace
}  // namespace tessel

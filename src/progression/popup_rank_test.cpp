/*
 * Runs the leaderboard popup in a real engine world, frame by frame, and checks what it shows,
 * scrolls, stores and pays. The fixture puts a memory store, a fixed wall clock and a temporary
 * asset folder in place, so a test sets UserData first and then calls Open, which builds the popup
 * once and activates it again on later calls. Short delays pass by stepping frames, while the
 * seven-day period is measured against the fixed clock. The reward popup is replaced by a hook
 * that records the amounts and keeps the close action for the test to run.
 */
#include "progression/popup_rank.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/user_data.h"
#include "engine/assets.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/scroll_view.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "platform/memory_store.h"
#include "platform/temp_dir.h"
#include "progression/random_name_generator.h"

namespace tessel {
namespace {

constexpr double kNow = 1'800'000'000.0;
// The popup's delays can be checked only to within one such step, so the tests leave a margin
// around each of them.
constexpr float kFrame = 1.0f / 60.0f;

// The leaderboard on a canvas of its own, reading a names list and a rank table from a folder of
// fixtures: rivals at 900, 800, ... 100, then 90, 88, ... 10; rank k + 1 pays 1000 - 10k coins
// and a swap ("tip") on even lines, two hammers on odd ones.
class PopupRankTest : public ::testing::Test {
protected:
    MemoryStore store;
    TempDir dir;
    engine::MemoryLogSink log;
    // Declared after the store, the folder and the log, so it is destroyed before them even
    // without TearDown.
    std::unique_ptr<engine::World> world;
    engine::GameObject* canvas = nullptr;
    PopupRank* rank = nullptr;
    std::vector<RewardAmounts> shown;
    std::function<void()> closeReward;

    void SetUp() override {
        InstallStore(&store);
        engine::WallClock::SetFixed(kNow);
        RandomNameGenerator::Reset();
        WriteNames(60);
        std::string table = "{\"rankConfigs\":[";
        for (int i = 0; i < kRankLines; ++i) {
            // i = 8 gives 100, i = 9 gives 90 and i = 49 gives 10. A score of 0 therefore falls
            // below the whole table, and 89 falls between i = 9 (90) and i = 10 (88).
            const int score = i < 9 ? 900 - 100 * i : 90 - 2 * (i - 9);
            table +=
                fmt::format("{}{{\"score\":{},\"reward\":\"{} coin;{} {}\"}}", i ? "," : "", score,
                            1000 - 10 * i, i % 2 == 0 ? 1 : 2, i % 2 == 0 ? "tip" : "hammer");
        }
        Write("RankData.json", table + "]}");
    }
    void TearDown() override {
        // The world goes first, while the store and the fixed clock are still in place for
        // whatever its objects do as they are destroyed.
        world.reset();
        RandomNameGenerator::Reset();
        engine::WallClock::Reset();
        InstallStore(nullptr);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name) << text;
    }
    void WriteNames(int count) {
        std::string names = "{\"names\":[";
        // Two digits make alphabetical order equal to list order, which the shuffle test needs
        // when it rebuilds the list from a std::set.
        for (int i = 0; i < count; ++i) names += fmt::format("{}\"Name{:02}\"", i ? "," : "", i);
        Write("RandomName.json", names + "]}");
    }

    // Builds the leaderboard (hidden), sets it up, then opens it and lets the first 0.1 s pass.
    void Open(bool animated = false) {
        // Built on the first call only. Later calls reopen the same popup, which lets a test see
        // what survives a closing and what is built again.
        if (!world) {
            world = std::make_unique<engine::World>();
            world->assets().SetRoot(dir.path());
            engine::ui::InstallPointerRouting(*world);
            canvas = engine::ui::CreateCanvas(*world, "Canvas");
            engine::GameObject* root = BuildPopupRank(*world, canvas);
            // The builder returns the popup active. Hiding it here lets the reward hook and
            // useAnimation be set before the opening under test.
            root->SetActive(false);
            rank = root->GetComponent<PopupRank>();
            rank->showReward = [this](const RewardAmounts& r, std::function<void()> onClose) {
                // Nothing is closed here: the close action waits in closeReward, so a test can
                // look at the state between the payout and the closing.
                shown.push_back(r);
                closeReward = std::move(onClose);
            };
        }
        rank->useAnimation = animated;
        rank->gameObject()->SetActive(true);
        Advance(0.12f);
    }
    void Close() {
        rank->gameObject()->SetActive(false);
        Advance(kFrame);
    }
    void Advance(float seconds) {
        // Steps whole frames until their sum reaches the time, so it can run up to one frame over:
        // 0.12 s takes 8 frames, about 0.133 s.
        for (float t = 0; t < seconds; t += kFrame) world->Step(kFrame);
    }
    void StorePeriod(double start) {
        RankListName p;
        // The "Old" names tell a stored period from a newly drawn one, whose names come from the
        // file and begin with "Name".
        for (int i = 0; i < kRankLines; ++i) p.listNames.push_back(fmt::format("Old{:02}", i));
        p.startedTimestampSeconds = start;
        UserData::rankListName = RankListNameToJson(p);
    }
    engine::Text* Find(const std::string& path) {
        engine::GameObject* o = world->FindByPath("Canvas/PopupRank/" + path);
        return o ? o->GetComponent<engine::Text>() : nullptr;
    }
    std::vector<engine::GameObject*> Rows() {
        std::vector<engine::GameObject*> rows;
        for (auto* c : rank->rankCellHolder->children()) {
            // Rows of an earlier build may still be among the children, marked as destroyed;
            // counting them would hide whether a rebuild leaves exactly one table.
            if (c->activeSelf() && !c->destroyed()) rows.push_back(c);
        }
        return rows;
    }
    bool StickyShown() { return rank->cellPlayer->gameObject()->activeSelf(); }
    bool Logged(const std::string& part, std::size_t since = 0) {
        for (std::size_t i = since; i < log.lines().size(); ++i) {
            if (log.lines()[i].text.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(PopupRankTest, FirstOpeningStartsAPeriodWithTheFirstFiftyNamesShuffled) {
    Open();
    auto period = ParseRankListName(UserData::rankListName.Get());
    ASSERT_TRUE(period);
    EXPECT_DOUBLE_EQ(period->startedTimestampSeconds, kNow);
    std::set<std::string> names(period->listNames.begin(), period->listNames.end());
    std::set<std::string> expected;
    // The file holds 60 names, but a period takes Name00 to Name49 and leaves the last ten out.
    for (int i = 0; i < kRankLines; ++i) expected.insert(fmt::format("Name{:02}", i));
    EXPECT_EQ(names, expected);
    std::vector<std::string> inOrder(expected.begin(), expected.end());
    EXPECT_NE(period->listNames, inOrder);  // drawn, not in list order
    // The rows carry the period's names in table order, below the player's line where it falls.
    ASSERT_EQ(Rows().size(), 50u);
    EXPECT_EQ(rank->shownLines[0].cellName, period->listNames[0]);
    // A second opening keeps the period.
    Close();
    // One hour later is well inside the seven days, so the stored names and start time must come
    // back unchanged.
    engine::WallClock::SetFixed(kNow + 3600);
    Open();
    EXPECT_EQ(*ParseRankListName(UserData::rankListName.Get()), *period);
    EXPECT_EQ(Rows().size(), 50u);  // the old rows are gone
}

TEST_F(PopupRankTest, AtEightHundredThePlayerStandsRightBelowTheRivalWithEightHundred) {
    UserData::score = 800;
    Open();
    // A tie goes to the rival: 900 and 800 stand above, so the player gets index 2, shown as rank
    // 3 and paid by the third line, 1000 - 10 * 2 = 980 coins. The rival at 700 moves down to the
    // fourth row.
    EXPECT_EQ(rank->playerRank, 2);
    auto rows = Rows();
    // The player takes one of the 50 rows, so the lowest rival is left without one.
    ASSERT_EQ(rows.size(), 50u);
    auto text = [&](int row, const char* field) {
        return rows[static_cast<std::size_t>(row)]
            ->Find(std::string("BG/") + field)
            ->GetComponent<engine::Text>()
            ->text;
    };
    EXPECT_EQ(text(1, "TextScore"), "800");
    EXPECT_NE(text(1, "TextPlayerName"), "You");
    EXPECT_EQ(text(2, "TextPlayerName"), "You");
    EXPECT_EQ(text(2, "TextRank"), "3");
    EXPECT_EQ(text(2, "TextCoin"), "980");
    EXPECT_EQ(text(3, "TextScore"), "700");
    EXPECT_TRUE(rows[0]->Find("BG/Top1")->activeSelf());
    EXPECT_FALSE(rows[3]->Find("BG/Top1")->activeSelf() || rows[3]->Find("BG/Top3")->activeSelf());
}

TEST_F(PopupRankTest, OutsideTheTopFiftyTheStickyRowReadsFiftyOneAndTheListSitsAtTheTop) {
    // The lowest line needs 10 points, so the player has no index in the table and no reward line.
    // The sticky row stands in with rank 51 and zero amounts.
    UserData::score = 0;
    Open(true);
    Advance(1.5f);
    EXPECT_EQ(rank->playerRank, -1);
    EXPECT_TRUE(StickyShown());
    EXPECT_EQ(Find("CellPlayer/BG/TextRank")->text, "51");
    EXPECT_EQ(Find("CellPlayer/BG/TextPlayerName")->text, "You");
    EXPECT_EQ(Find("CellPlayer/BG/TextCoin")->text, "0");
    EXPECT_EQ(Find("CellPlayer/BG/TextAmountBooster")->text, "0");
    EXPECT_FLOAT_EQ(rank->scroll->Offset(), 0.0f);
}

TEST_F(PopupRankTest, AtIndexTenWithoutAnimationTheListIsPlacedAtOnce) {
    UserData::score = 89;
    Open(false);
    EXPECT_EQ(rank->playerRank, 10);
    // The index times the row height of 125 gives 10 * 125 = 1250. The list stops 375 units before
    // that point, at 875, which leaves three rows in view above the player's own.
    EXPECT_FLOAT_EQ(rank->playerCellPoint, 1250.0f);
    EXPECT_FLOAT_EQ(rank->scroll->Offset(), 875.0f);
    EXPECT_FALSE(StickyShown());  // the own row is in view
    EXPECT_TRUE(rank->scroll->vertical);
}

TEST_F(PopupRankTest, WithAnimationTheListRollsToThePlayerAndOnlyThenTakesTheFinger) {
    UserData::score = 89;
    Open(true);
    EXPECT_FLOAT_EQ(rank->scroll->Offset(), 0.0f);
    // Dragging stays off until the roll has ended, so a finger can't pull against the move.
    EXPECT_FALSE(rank->scroll->vertical);
    Advance(0.5f);  // 0.62 s: the move has begun
    // A value strictly between the two ends shows a gradual roll; a jump would give 0 or 875 here.
    const float midway = rank->scroll->Offset();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 875.0f);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(rank->scroll->Offset(), 875.0f);
    EXPECT_TRUE(rank->scroll->vertical);
}

TEST_F(PopupRankTest, TheStickyRowFollowsTheFingerDraggingTheOwnRowOutOfView) {
    UserData::score = 89;  // own row at 1250..1375 of the content, the view from 875
    Open(false);
    ASSERT_FALSE(StickyShown());
    // Drag the list down by 600 units (300 px at half scale): the own row drops out below.
    const glm::vec2 at =
        rank->scroll->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect().center();
    world->input().Push({engine::PointerEvent::Type::Down, at});
    Advance(kFrame);
    // Ten moves of 30 px, one for each frame, add up to 300 px, which is 600 units of content.
    for (int i = 1; i <= 10; ++i) {
        world->input().Push({engine::PointerEvent::Type::Move, at - glm::vec2(0, 30.0f * i)});
        Advance(kFrame);
    }
    // The finger rests at its last point and then lifts there, so the total stays at 300 px.
    Advance(0.5f);
    world->input().Push({engine::PointerEvent::Type::Up, at - glm::vec2(0, 300)});
    Advance(kFrame);
    // 875 - 600 = 275. The own row still starts at 1250, now below the bottom edge of the view.
    EXPECT_FLOAT_EQ(rank->scroll->Offset(), 275.0f);
    EXPECT_TRUE(StickyShown());
}

TEST_F(PopupRankTest, AtRankTwoThereIsNoStickyRowAndThePodiumShowsThePlayer) {
    // 850 lies between 900 and 800, which gives index 1, and the rival at 800 drops to third
    // place.
    UserData::score = 850;
    Open();
    EXPECT_EQ(rank->playerRank, 1);
    EXPECT_FALSE(StickyShown());
    // This takes the own row far out of view, where a lower rank would bring up the sticky row; a
    // player on the podium gets none.
    rank->scroll->SetOffset(4000.0f);  // even far from the own row
    Advance(kFrame);
    EXPECT_FALSE(StickyShown());
    RankCell* podium = rank->cellTop2;
    EXPECT_EQ(podium->textPlayerName->text, "You");
    EXPECT_EQ(podium->imageBG->color, rank->cellYou);
    EXPECT_EQ(podium->textPlayerName->color, rank->textColorYou);
    EXPECT_EQ(podium->textRank->color, rank->textColorYou);
    // Only the background, the name and the rank take the player's colours; the score text keeps
    // its own.
    EXPECT_NE(podium->textScore->color, rank->textColorYou);
    EXPECT_NE(rank->cellTop1->imageBG->color, rank->cellYou);
    EXPECT_EQ(rank->cellTop3->textScore->text, "800");
}

TEST_F(PopupRankTest, OpenedAfterThePeriodItPaysTheRankHeldAndANewPeriodStartsOnClosing) {
    // The period ran out one minute ago, so this opening must pay.
    StorePeriod(kNow - kRankPeriodSeconds - 60);
    UserData::score = 800;  // rank 3: 980 coins and one swap
    UserData::coin = 10;
    // The boosters may start above zero, so the test compares against the counts held before the
    // payout.
    const int hammers = UserData::boosterHammer;
    const int swaps = UserData::boosterSwap;
    Open();
    EXPECT_EQ(rank->textEndTime->text, "<color=red>00d 00h 00m</color>");
    Advance(0.6f);
    EXPECT_EQ(UserData::coin.Get(), 10);  // not yet: 0.8 s after the time text
    Advance(0.3f);
    EXPECT_EQ(UserData::coin.Get(), 990);
    EXPECT_EQ(UserData::boosterSwap.Get(), swaps + 1);
    // The third line pays a swap, so the hammers must stay as they were.
    EXPECT_EQ(UserData::boosterHammer.Get(), hammers);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].coinReward, 980);
    EXPECT_EQ(shown[0].swapReward, 1);
    // The score is reset together with the payment and before the reward is closed. The player
    // then stands outside the table, and a later opening finds no old result to pay again.
    EXPECT_EQ(UserData::score.Get(), 0);
    EXPECT_EQ(UserData::rankListName.Get(), "");
    EXPECT_EQ(rank->playerRank, -1);

    ASSERT_TRUE(closeReward);
    // Run by hand, as the player's tap would do it; only now is the next period drawn and dated.
    closeReward();
    Advance(0.12f);
    auto period = ParseRankListName(UserData::rankListName.Get());
    ASSERT_TRUE(period);
    EXPECT_DOUBLE_EQ(period->startedTimestampSeconds, kNow);
    EXPECT_EQ(period->listNames.front().rfind("Name", 0), 0u);
    EXPECT_EQ(rank->textEndTime->text, "07d 00h 00m");
    EXPECT_EQ(rank->playerConfig.score, 0);
    // Nothing is paid twice.
    Advance(2.0f);
    Close();
    // A full second after reopening is longer than the payout delay, so a second payment would
    // show up here.
    Open();
    Advance(1.0f);
    EXPECT_EQ(UserData::coin.Get(), 990);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(PopupRankTest, ClosedBeforeThePayoutItPaysOnTheNextOpening) {
    StorePeriod(kNow - kRankPeriodSeconds - 60);
    // The player ties with the first rival and stands below it at index 1: 1000 - 10 = 990 coins,
    // and an odd line pays two hammers.
    UserData::score = 900;  // rank 2: 990 coins and two hammers
    const int hammers = UserData::boosterHammer;
    Open();
    Close();
    // The delay runs out while the popup is closed and nothing is paid. The expired period stays
    // stored, so the next opening starts the wait again.
    Advance(2.0f);
    EXPECT_EQ(UserData::coin.Get(), 0);
    Open();
    Advance(0.8f);
    EXPECT_EQ(UserData::coin.Get(), 990);
    EXPECT_EQ(UserData::boosterHammer.Get(), hammers + 2);
}

TEST_F(PopupRankTest, APeriodOpenedSecondsAfterItsStartReadsSixDaysTwentyThreeHoursFiftyNine) {
    // 6 days, 23:59:55 remain. The text cuts off the seconds instead of rounding up to seven days.
    StorePeriod(kNow - 5);
    Open();
    EXPECT_EQ(rank->textEndTime->text, "06d 23h 59m");
    EXPECT_EQ(Find("TimePanel/TextEndTime")->text, "06d 23h 59m");
    EXPECT_EQ(rank->shownLines[0].cellName, "Old00");
}

TEST_F(PopupRankTest, UnusableStoredPeriodsStartANewOneAndPayNothing) {
    const std::string good = [] {
        RankListName p;
        for (int i = 0; i < kRankLines; ++i) p.listNames.push_back("X");
        p.startedTimestampSeconds = kNow;
        return RankListNameToJson(p);
    }();
    std::string shortList = good;
    // Removes one "X", entry and leaves 49 names, one short of a period.
    shortList.replace(shortList.find("\"X\","), 4, "");
    // In order: text that is not JSON, an empty list with no start, 49 names, a start before zero,
    // and a start five years ahead. The last two reuse the 50 good names, so only the time can be
    // at fault.
    const std::string cases[] = {
        "{not json",
        "{\"listNames\":[],\"startedTimestampSeconds\":0}",
        shortList,
        fmt::format("{{\"listNames\":{},\"startedTimestampSeconds\":-100}}",
                    good.substr(good.find('['), good.find(']') - good.find('[') + 1)),
        fmt::format("{{\"listNames\":{},\"startedTimestampSeconds\":{}}}",
                    good.substr(good.find('['), good.find(']') - good.find('[') + 1),
                    kNow + 5.0 * 365 * 86400),
    };
    for (const std::string& stored : cases) {
        UserData::rankListName = stored;
        UserData::coin = 0;
        // The log is kept across the cases, so the search starts here; otherwise a warning from an
        // earlier case would satisfy this one.
        const std::size_t before = log.lines().size();
        Open();
        auto period = ParseRankListName(UserData::rankListName.Get());
        ASSERT_TRUE(period) << stored;
        EXPECT_DOUBLE_EQ(period->startedTimestampSeconds, kNow) << stored;
        EXPECT_EQ(rank->textEndTime->text, "07d 00h 00m") << stored;
        EXPECT_TRUE(Logged("Stored leaderboard period is unusable", before)) << stored;
        // Long enough for a payout to arrive if the broken period were taken for an expired one.
        Advance(1.0f);
        EXPECT_EQ(UserData::coin.Get(), 0) << stored;
        EXPECT_TRUE(shown.empty()) << stored;
        Close();
    }
}

TEST_F(PopupRankTest, TooFewNamesIsAnErrorAndTheTableStillFillsEveryLine) {
    // Ten names can't fill 50 lines. The shortage is logged, yet each line must still get a name
    // that is not empty.
    WriteNames(10);
    Open();
    EXPECT_TRUE(Logged("Asking for more random names than there actually are!"));
    ASSERT_EQ(rank->rankingNameData.listNames.size(), 50u);
    for (const auto& name : rank->rankingNameData.listNames) EXPECT_FALSE(name.empty());
    EXPECT_EQ(Rows().size(), 50u);
}

TEST(RandomNames, GetNamesGivesTheFirstNamesInOrderOrRefusesTooMany) {
    TempDir dir;
    std::ofstream(dir.path() / "RandomName.json") << R"({"names":["Ada","Bo","Cy"]})";
    engine::World world;
    world.assets().SetRoot(dir.path());
    RandomNameGenerator::Reset();
    std::string error;
    auto two = RandomNameGenerator::GetNames(world.assets(), 2, &error);
    ASSERT_TRUE(two);
    EXPECT_EQ(*two, (std::vector<std::string>{"Ada", "Bo"}));
    // Four names from a list of three are refused outright, not cut down to three.
    EXPECT_FALSE(RandomNameGenerator::GetNames(world.assets(), 4, &error));
    EXPECT_EQ(error, "Asking for more random names than there actually are!");
    // Read once and kept for the run.
    std::ofstream(dir.path() / "RandomName.json") << R"({"names":["Zed"]})";
    // The file now holds one name, yet the list still has three: it is not read again until Reset.
    // That is why the tests call Reset before and after themselves.
    EXPECT_EQ(RandomNameGenerator::CurrentNamesList(world.assets()).names.size(), 3u);
    std::set<std::string> drawn;
    // With even odds, 60 draws from three names miss one of them in fewer than one run in a
    // billion.
    for (int i = 0; i < 60; ++i) drawn.insert(RandomNameGenerator::GetRandomName(world.assets()));
    EXPECT_EQ(drawn, (std::set<std::string>{"Ada", "Bo", "Cy"}));
    RandomNameGenerator::Reset();
}

TEST(RandomNames, ThePackagedListHoldsAHundredDistinctNames) {
    engine::World world;
    world.assets().SetRoot(std::string(TESSEL_SOURCE_DIR) + "/assets");
    RandomNameGenerator::Reset();
    const auto& names = RandomNameGenerator::CurrentNamesList(world.assets()).names;
    EXPECT_GE(names.size(), 100u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    RandomNameGenerator::Reset();
}

}  // namespace
}  // namespace tessel

#include "play/ui_manager.h"

#include <gtest/gtest.h>

#include "board/board_test_fixture.h"
#include "engine/ui.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::RectLevel;

const AnalyticsEventData* FindEvent(const GameplayHarness& h, const std::string& name) {
    for (const auto& e : h.analytics.events()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

TEST(UIManagerTest, UpdateViewWritesTheLevelTitlesAndGoal) {
    GameplayHarness h(RectLevel(1, 2));
    h.ui()->UpdateView(37, 260);
    EXPECT_EQ(h.ui()->textLevelMain->text, "LEVEL 37");
    EXPECT_EQ(h.ui()->textLevelWin->text, "LEVEL 37");
    EXPECT_EQ(h.ui()->textLevelStartGoal->text, "LEVEL 37");
    EXPECT_EQ(h.ui()->textStartGoalHexa->text, "260");
}

TEST(UIManagerTest, WinEndsTheLevelLocksTheBoardAndReports) {
    GameplayHarness::Options options;
    options.playerLevel = 9;
    GameplayHarness h(RectLevel(1, 2), options);
    int wins = 0;
    h.world.events().Listen("levelWin", [&wins] { ++wins; });
    h.ui()->isUsingHammer = true;
    h.ui()->OnWin();
    EXPECT_TRUE(h.ui()->isGameEnd);
    EXPECT_TRUE(h.mc()->isLockControl);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(h.CountSound(kSoundWin), 1);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::completeLevel), 1);
    const AnalyticsEventData* e = FindEvent(h, "level_win");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->params.size(), 1u);
    EXPECT_EQ(e->params[0].name, "level_name");
    EXPECT_EQ(AnalyticsValueTypeName(e->params[0].value), std::string("int"));
    EXPECT_EQ(AnalyticsValueText(e->params[0].value), "9");
    h.Frames(1);
    EXPECT_FALSE(h.ui()->isUsingHammer);  // the board's send-off disarms it
}

TEST(UIManagerTest, LossShowsThePopupAndDisarmsBoosters) {
    GameplayHarness h(RectLevel(1, 2));
    PlaceStack(h.Cell(0, 0), {3});
    h.mc()->DoSwap(true);
    ASSERT_FALSE(h.Cell(0, 0)->hexaCellColumn->isMoveLocked);
    h.ui()->isUsingHammer = true;
    h.ui()->isUsingSwap = true;
    h.ui()->OnLose();
    EXPECT_TRUE(h.ui()->isGameEnd);
    EXPECT_TRUE(h.ui()->goPopupLose->activeSelf());
    EXPECT_TRUE(h.mc()->isLockControl);
    EXPECT_FALSE(h.ui()->isUsingHammer);
    EXPECT_FALSE(h.ui()->isUsingSwap);
    EXPECT_TRUE(h.Cell(0, 0)->hexaCellColumn->isMoveLocked);
    EXPECT_EQ(h.CountSound(kSoundLose), 1);
    const AnalyticsEventData* e = FindEvent(h, "level_lose");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(AnalyticsValueText(e->params[0].value), "1");
}

TEST(UIManagerTest, ResetSwapUIFixesStacksButKeepsTheMode) {
    GameplayHarness h(RectLevel(1, 2));
    PlaceStack(h.Cell(0, 0), {3});
    h.ui()->isUsingSwap = true;
    h.mc()->DoSwap(true);
    h.ui()->ResetSwapUI();
    EXPECT_TRUE(h.ui()->isUsingSwap);
    EXPECT_TRUE(h.Cell(0, 0)->hexaCellColumn->isMoveLocked);
    h.ui()->CancelSwap();
    EXPECT_FALSE(h.ui()->isUsingSwap);
    h.ui()->isUsingHammer = true;
    h.ui()->CancelHammer();
    EXPECT_FALSE(h.ui()->isUsingHammer);
}

}  // namespace
}  // namespace tessel

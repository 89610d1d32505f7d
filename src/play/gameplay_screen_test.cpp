#include "play/gameplay_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui.h"
#include "play/board_framing.h"
#include "play/gameplay_layout.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;

float ScreenY(GameplayHarness& h, glm::vec3 p) {
    return h.mc()->m_camera->WorldToScreenPoint(p).y;
}

// Every level of the game, on the reference screen: the tray between the booster bar and the
// board, every slot on screen and reachable by a finger (no part of the screen's canvas takes
// the touch), and the board under the top bar wherever it fits.
TEST(GameplayScreenTest, EveryLevelIsFramedBetweenTheBars) {
    for (int level = 1; level <= 60; ++level) {
        GameplayHarness::Options options;
        options.playerLevel = level;
        options.difficulty = {};  // the authored tables
        GameplayHarness h(std::nullopt, options);
        ASSERT_TRUE(h.generator()->levelStarted) << level << ": " << h.generator()->levelError;
        engine::World& w = h.world;
        engine::RectTransform* bar =
            w.FindByPath("Canvas/BoosterHammer")->GetComponent<engine::RectTransform>();
        engine::RectTransform* top =
            w.FindByPath("Canvas/GoalBar")->GetComponent<engine::RectTransform>();
        const float barTop = bar->ScreenRect().max.y;
        const float hudBottom = top->ScreenRect().min.y;

        const glm::vec3 tray = h.spawner()->gameObject()->position();
        const float trayNear = ScreenY(h, tray - glm::vec3(0.0f, 0.0f, 1.0f));
        EXPECT_GT(trayNear, barTop) << "level " << level << ": the tray reaches the booster bar";
        float nearestSlot = 1e9f;
        float farthestSlot = -1e9f;
        for (BottomCell* c : h.mc()->bottomCells) {
            const glm::vec3 at = c->gameObject()->position();
            const glm::vec3 s = h.mc()->m_camera->WorldToScreenPoint(at);
            nearestSlot = std::min(nearestSlot, s.y);
            farthestSlot = std::max(farthestSlot, ScreenY(h, at + glm::vec3(0.0f, 0.0f, 1.15f)));
            EXPECT_GT(s.x, 0.0f) << "level " << level;
            EXPECT_LT(s.x, static_cast<float>(w.screen().width)) << "level " << level;
            EXPECT_EQ(engine::ui::ButtonAt(w, glm::vec2(s)), nullptr)
                << "level " << level << ": a button covers slot " << c->row << "," << c->col;
            EXPECT_EQ(engine::ui::HitTest(w, glm::vec2(s)), nullptr)
                << "level " << level << ": the canvas takes touches meant for slot " << c->row
                << "," << c->col;
        }
        EXPECT_LT(ScreenY(h, tray), nearestSlot) << "level " << level;
        for (HexaCellColumn* c : h.spawner()->listCols) {
            const glm::vec3 s = h.mc()->m_camera->WorldToScreenPoint(c->gameObject()->position());
            EXPECT_EQ(engine::ui::HitTest(w, glm::vec2(s)), nullptr) << "level " << level;
        }
        // A board short enough for the free band stays under the top bar.
        auto* framing = w.FindObjectOfType<BoardFraming>();
        ASSERT_NE(framing, nullptr);
        const glm::vec2 span = framing->ContentSpan();
        const float band = hudBottom - barTop;
        if (span.y - span.x < band - 40.0f) {
            EXPECT_LT(farthestSlot, hudBottom) << "level " << level;
        }
    }
}

TEST(GameplayScreenTest, EveryPopupStartsClosedAndNamedForTheDriver) {
    GameplayHarness h(testing::RectLevel(1, 2));
    for (const char* name : {"PopupWin", "PopupLose", "PopupCoinNotEnough", "PopupYouSure",
                             "PopupSetting", "PopupWinStreakBooster", "PopupMoreCoin",
                             "PopupRefillLives", "PopupOffer", "PopupQuestGiftReward"}) {
        engine::GameObject* popup = h.world.FindByPath(std::string("Canvas/") + name);
        ASSERT_NE(popup, nullptr) << name;
        EXPECT_FALSE(popup->activeSelf()) << name;
    }
    // The more-coins popup opens over the two that lead to it.
    engine::GameObject* canvas = h.world.FindObject("Canvas");
    const int moreCoin = h.world.FindByPath("Canvas/PopupMoreCoin")->siblingIndex();
    EXPECT_GT(moreCoin, h.world.FindByPath("Canvas/PopupRefillLives")->siblingIndex());
    EXPECT_GT(moreCoin, h.world.FindByPath("Canvas/PopupCoinNotEnough")->siblingIndex());
    EXPECT_EQ(static_cast<std::size_t>(moreCoin), canvas->childCount() - 1);
    // The top bar lies beneath every popup.
    EXPECT_LT(h.world.FindByPath("Canvas/ButtonSetting")->siblingIndex(),
              h.world.FindByPath("Canvas/PopupWin")->siblingIndex());
}

}  // namespace
}  // namespace tessel

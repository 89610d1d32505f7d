/*
 * Runs a gameplay board through simulated time and checks which hint card is up and which flags
 * the store holds. ObstacleLevel makes a level with the chosen obstacles, the harness plays it,
 * and Find fetches the card the assertions look at. One test follows a full queue from card to
 * card, the other runs a table of boards with some flags stored beforehand. Waits for the show
 * delay and the hold use ObstacleCard's own constants plus a margin for the animation.
 */
#include "play/obstacle_card.h"

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::LevelWith;
using testing::SlotSpec;

MapDataLevelConfigSO ObstacleLevel(bool adSlot, bool chain, bool gift) {
    // The list holds both {1, 0} and {0, 1}, and {1, 1} as well, so the lock at row 0, column 1
    // and the gift at row 1, column 1 land on slots that exist.
    std::vector<SlotSpec> slots{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, -1}};
    if (adSlot) slots.push_back({1, -1, EnumStateOfBottomCell::RV});
    MapDataLevelConfigSO level = LevelWith(slots);
    if (chain) {
        LevelObstacleConfig lock;
        lock.Row = 0;
        lock.Col = 1;
        lock.kind = LevelObstacleConfig::Kind::ChainLock;
        lock.Cost = 20;
        level.Obstacles.push_back(lock);
    }
    if (gift) {
        LevelObstacleConfig box;
        box.Row = 1;
        box.Col = 1;
        box.kind = LevelObstacleConfig::Kind::Gift;
        box.GiftType = EnumStateOfBottomCell::Ice;
        level.Obstacles.push_back(box);
    }
    return level;
}

struct Shown {
    ObstacleCard* explainer;
    engine::GameObject* card;
};

Shown Find(GameplayHarness& h) {
    auto* explainer = h.world.FindObjectOfType<ObstacleCard>();
    // EXPECT does not stop the test, so the return below copes with a null. The callers' ASSERT on
    // the card ends the test before a null is used.
    EXPECT_NE(explainer, nullptr);
    return {explainer, explainer ? explainer->card : nullptr};
}

// Each kind on the board is explained in turn, the first time only: the flag is stored when its
// card appears, and a later level with the same kinds shows no card.
TEST(ObstacleCardTest, EachNewKindIsExplainedOnceInTurnAndRemembered) {
    {
        GameplayHarness h(ObstacleLevel(true, true, true));
        Shown s = Find(h);
        ASSERT_NE(s.card, nullptr);
        EXPECT_FALSE(s.card->activeSelf()) << "not over the level-start panel";
        EXPECT_FALSE(ObstacleCard::WasExplained(ObstacleKind::AdSlot));
        h.Advance(ObstacleCard::kShowDelay + 0.4);
        ASSERT_TRUE(s.card->activeSelf());
        EXPECT_EQ(s.explainer->textLine->text, ObstacleCard::Line(ObstacleKind::AdSlot));
        EXPECT_TRUE(ObstacleCard::WasExplained(ObstacleKind::AdSlot));
        EXPECT_FALSE(ObstacleCard::WasExplained(ObstacleKind::ChainLock)) << "not shown yet";
        EXPECT_EQ(h.store.GetInt(ObstacleCard::StoredKey(ObstacleKind::AdSlot), 0), 1);
        EXPECT_EQ(ObstacleCard::StoredKey(ObstacleKind::ChainLock),
                  "keynameObstacleExplainedChainLock");
        // It never blocks the board.
        EXPECT_FALSE(h.mc()->isLockControl);

        // A tap puts it away and the next kind follows; the last one goes by itself.
        if (auto* button = s.card->GetComponent<engine::Button>()) button->Click();
        // 0.6 s covers the first card's 0.25 s shrink and the next card's 0.25 s pop.
        h.Advance(0.6);
        ASSERT_TRUE(s.card->activeSelf());
        EXPECT_EQ(s.explainer->textLine->text, ObstacleCard::Line(ObstacleKind::ChainLock));
        // The chain card has been up for about 0.35 s, so 5.6 s more takes it through the rest of
        // its hold and its shrink, and leaves the gift card up for about 0.7 s.
        h.Advance(ObstacleCard::kHold + 0.6);
        ASSERT_TRUE(s.card->activeSelf());
        EXPECT_EQ(s.explainer->textLine->text, ObstacleCard::Line(ObstacleKind::Gift));
        // The gift card needs about 4.3 s more of its hold and 0.25 s to shrink. The queue is then
        // empty, so nothing follows it.
        h.Advance(ObstacleCard::kHold + 0.6);
        EXPECT_FALSE(s.card->activeSelf());
        for (ObstacleKind k : {ObstacleKind::AdSlot, ObstacleKind::ChainLock, ObstacleKind::Gift})
            EXPECT_TRUE(ObstacleCard::WasExplained(k));
        EXPECT_FALSE(ObstacleCard::WasExplained(ObstacleKind::WinStreak)) << "never on this board";
    }
}

TEST(ObstacleCardTest, KindsAlreadyExplainedShowNoCardAndPlainBoardsNone) {
    struct Case {
        bool adSlot, chain, gift;
        std::vector<ObstacleKind> explainedBefore;
        bool cardShown;
    };
    // In the third row the ad slot is already explained but the chain is new: one new kind is
    // enough to bring the card up.
    const Case cases[] = {
        {false, false, false, {}, false},
        {true, false, false, {ObstacleKind::AdSlot}, false},
        {true, true, false, {ObstacleKind::AdSlot}, true},
        {false, false, true, {ObstacleKind::AdSlot, ObstacleKind::ChainLock}, true},
    };
    for (const Case& c : cases) {
        GameplayHarness h(ObstacleLevel(c.adSlot, c.chain, c.gift));
        // Storing the flags after the level is built is early enough, because Update reads them
        // only once the show delay has run out.
        for (ObstacleKind k : c.explainedBefore) h.store.SetInt(ObstacleCard::StoredKey(k), 1);
        Shown s = Find(h);
        h.Advance(ObstacleCard::kShowDelay + 0.4);
        ASSERT_NE(s.card, nullptr);
        EXPECT_EQ(s.card->activeSelf(), c.cardShown)
            << c.adSlot << c.chain << c.gift << " after " << c.explainedBefore.size();
    }
}

}  // namespace
}  // namespace tessel

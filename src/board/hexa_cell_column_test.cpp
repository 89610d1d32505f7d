// Stacks as containers, their pick volume, and the drag, target search and release through the
// pointer path.
#include "board/hexa_cell_column.h"

#include <gtest/gtest.h>

#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;
using testing::kFrame;
using testing::LevelWith;
using testing::RectLevel;
using Colors = std::vector<int>;
using engine::PointerEvent;

// Plays each case on a small board and sends pointer events through the world's input, stepping
// one frame after each, so the stack's drag and release handlers are reached as they are in play.
class StackTest : public ::testing::Test {
protected:
    StackTest() : h(RectLevel(1, 3)) {}
    // Takes the column first, while the harness takes the row first, so the arguments are swapped
    // here.
    BottomCell* At(int col, int row) { return h.Cell(row, col); }
    void Tray(std::vector<Colors> stacks) {
        std::string error;
        // A failed ASSERT leaves only this helper, not the calling test, and works only because
        // the helper returns void.
        ASSERT_TRUE(SetTrayStacks(stacks, &error)) << error;
        h.Frames(1);
    }
    HexaCellColumn* TrayStack(int i) { return h.spawner()->listCols[static_cast<std::size_t>(i)]; }
    // Finger position whose target probe lands on `slot`.
    glm::vec2 FingerOver(BottomCell* slot) {
        // The probe falls 0.3 beyond the finger's hit point in z (1.5 ahead of a stack held 1.2
        // back), so the finger aims 0.3 short of the slot.
        return h.ScreenOf(slot->gameObject()->position() + glm::vec3(0.0f, 0.0f, -0.3f));
    }
    void Press(HexaCellColumn* column) {
        // Aims at the middle of the pick volume, which lies above the stack's origin.
        const glm::vec3 pick = column->gameObject()->TransformPoint(column->boxCollider->center);
        h.world.input().Push({PointerEvent::Type::Down, h.ScreenOf(pick)});
        h.Frames(1);
    }
    void MoveTo(glm::vec2 screen) {
        h.world.input().Push({PointerEvent::Type::Move, screen});
        h.Frames(1);
    }
    void Release() {
        // Lets go at the last pointer position, so the release itself does not shift the target.
        h.world.input().Push({PointerEvent::Type::Up, h.world.input().pointerPosition()});
        h.Frames(1);
    }
    GameplayHarness h;
};

TEST_F(StackTest, PickVolumeFollowsTheTileCount) {
    struct Case {
        int tiles;
        bool enabled;
        float height, centre;
    };
    // Height is n * 0.26 and centre is (n/2 + 1/n) * 0.26. One and two tiles share a centre
    // because 0.5 + 1 equals 1 + 0.5.
    const Case cases[] = {{0, false, 0, 0},
                          {1, true, 0.26f, 0.39f},
                          {2, true, 0.52f, 0.39f},
                          {10, true, 2.6f, 1.326f}};
    for (const Case& c : cases) {
        HexaCellColumn* column =
            c.tiles ? PlaceStack(At(0, 0), Colors(static_cast<std::size_t>(c.tiles), 2)) : nullptr;
        if (!column) {
            // An emptied stack switches its volume off.
            column = PlaceStack(At(0, 0), {3});
            column->GetLastHexaCells(true);
        }
        EXPECT_EQ(column->boxCollider->enabled(), c.enabled) << c.tiles;
        if (c.enabled) {
            EXPECT_NEAR(column->boxCollider->size.y, c.height, 1e-5f) << c.tiles;
            EXPECT_NEAR(column->boxCollider->center.y, c.centre, 1e-5f) << c.tiles;
            EXPECT_FLOAT_EQ(column->boxCollider->size.x, 2.0f);
            EXPECT_FLOAT_EQ(column->boxCollider->size.z, 2.0f);
        }
        h.Frames(1);
    }
}

TEST_F(StackTest, TilesRestAtTheirHeightsAndTheTopRunComesUppermostFirst) {
    HexaCellColumn* column = PlaceStack(At(0, 0), {1, 1, 2, 3, 3, 3, 3, 3, 3, 3});
    ASSERT_EQ(column->listHexaCells.size(), 10u);
    // The lowest tile rests one spacing up, at 0.25, so the tenth is at 10 * 0.25 = 2.5.
    EXPECT_NEAR(column->listHexaCells[0]->gameObject()->localPosition().y, 0.25f, 1e-5f);
    EXPECT_NEAR(column->listHexaCells[9]->gameObject()->localPosition().y, 2.5f, 1e-5f);
    EXPECT_EQ(column->TopRunLength(), 7);
    // Without forceRemove the run is only read, so the later removal must return the same tiles in
    // the same order.
    auto peek = column->GetLastHexaCells(false);
    ASSERT_EQ(peek.size(), 7u);
    EXPECT_EQ(peek.front(), column->listHexaCells[9]);
    EXPECT_EQ(column->listHexaCells.size(), 10u);
    auto taken = column->GetLastHexaCells(true);
    EXPECT_EQ(taken, peek);
    EXPECT_EQ(column->listCellColors, (Colors{1, 1, 2}));
    EXPECT_EQ(column->listHexaCells.size(), 3u);
    // Three tiles remain: 3 * 0.26 = 0.78.
    EXPECT_NEAR(column->boxCollider->size.y, 0.78f, 1e-5f);
    // From {1, 1, 2} the first call takes the 2 and the second takes both 1s, so the third finds
    // an empty stack.
    column->GetLastHexaCells(true);
    column->GetLastHexaCells(true);
    EXPECT_TRUE(column->GetLastHexaCells(true).empty());
}

TEST_F(StackTest, DragLiftsTheStackAndHighlightsTheSlotUnderIt) {
    Tray({{4}, {5}, {6}});
    HexaCellColumn* column = TrayStack(1);
    const float trayY = column->initPosition.y;
    Press(column);
    MoveTo(FingerOver(At(0, 1)));
    EXPECT_EQ(h.mc()->selectedHexaColumn, column);
    EXPECT_TRUE(column->isMoving);
    const glm::vec3 slot = At(0, 1)->gameObject()->position();
    const glm::vec3 p = column->gameObject()->position();
    EXPECT_NEAR(p.x, slot.x, 1e-3f);
    EXPECT_NEAR(p.y, trayY + 3.2f, 1e-3f);
    // The finger is 0.3 short of the slot and the stack is held another 1.2 back.
    EXPECT_NEAR(p.z, slot.z - 0.3f - 1.2f, 1e-3f);
    EXPECT_EQ(column->selectedBottomCell, At(0, 1));
    EXPECT_TRUE(At(0, 1)->isHighlighted());
    // Moving on to a second free slot must carry both the target and the highlight with it,
    // leaving the first slot in its normal look.
    MoveTo(FingerOver(At(1, 1)));
    EXPECT_EQ(column->selectedBottomCell, At(1, 1));
    EXPECT_FALSE(At(0, 1)->isHighlighted());
    EXPECT_TRUE(At(1, 1)->isHighlighted());
    Release();
    EXPECT_EQ(At(1, 1)->hexaCellColumn, column);
    EXPECT_EQ(h.mc()->selectedHexaColumn, nullptr);
}

TEST_F(StackTest, ReleaseOverNothingOrAnOccupiedSlotReturnsToTheTray) {
    PlaceStack(At(0, 2), {7});
    Tray({{4}, {5}, {6}});
    // Both passes use the same tray stack, so the first must bring it back home and unlocked for
    // the second to be able to drag it.
    for (bool occupied : {false, true}) {
        HexaCellColumn* column = TrayStack(0);
        const glm::vec3 home = column->initPosition;
        Press(column);
        if (occupied) {
            // Visits a free slot first, so the occupied one has an earlier target and highlight to
            // clear.
            MoveTo(FingerOver(At(0, 1)));
            EXPECT_EQ(column->selectedBottomCell, At(0, 1));
            MoveTo(FingerOver(At(0, 2)));
            EXPECT_EQ(column->selectedBottomCell, nullptr);
            EXPECT_FALSE(At(0, 1)->isHighlighted());
        } else {
            MoveTo(h.ScreenOf({30.0f, 0.0f, 30.0f}));  // far from the board
        }
        Release();
        EXPECT_EQ(h.spawner()->listCols.size(), 3u);
        // The return takes 0.3 seconds, and isMoving must hold until it ends; the extra frame lets
        // the tween complete.
        EXPECT_TRUE(column->isMoving);
        h.Advance(0.3 + kFrame);
        EXPECT_FALSE(column->isMoving);
        EXPECT_NEAR(glm::distance(column->gameObject()->position(), home), 0.0f, 1e-4f);
        EXPECT_FALSE(column->isMoveLocked);
        for (BottomCell* c : h.mc()->bottomCells) EXPECT_NE(c->hexaCellColumn, column);
    }
}

TEST_F(StackTest, ChainLockedNeighbourKeepsTheEarlierTargetWithoutItsHighlight) {
    At(1, 1)->UpdateChainLockView(true);
    Tray({{4}, {5}, {6}});
    HexaCellColumn* column = TrayStack(0);
    Press(column);
    MoveTo(FingerOver(At(0, 1)));
    ASSERT_TRUE(At(0, 1)->isHighlighted());
    // CheckBottomCell drops the old highlight before it looks at the lock, then returns without
    // touching the target. The release therefore lands on the slot chosen earlier.
    MoveTo(FingerOver(At(1, 1)));
    EXPECT_FALSE(At(0, 1)->isHighlighted());
    EXPECT_EQ(column->selectedBottomCell, At(0, 1));
    Release();
    EXPECT_EQ(At(0, 1)->hexaCellColumn, column);
    EXPECT_EQ(At(1, 1)->hexaCellColumn, nullptr);
}

TEST_F(StackTest, AdSlotIsATargetWithoutHighlightAndRefusesTheDropWithoutAVideo) {
    // Both the RV state and the lock are needed: a locked slot in another state is refused, and an
    // unlocked one would be highlighted as a normal target.
    At(1, 1)->cellState = EnumStateOfBottomCell::RV;
    At(1, 1)->UpdateLockView(true);
    Tray({{4}, {5}, {6}});
    HexaCellColumn* column = TrayStack(0);
    Press(column);
    MoveTo(FingerOver(At(1, 1)));
    EXPECT_EQ(column->selectedBottomCell, At(1, 1));
    EXPECT_FALSE(At(1, 1)->isHighlighted());
    Release();
    // With no onAdSlotDrop set, the release clears the target and sends the stack back to the
    // tray.
    EXPECT_EQ(column->selectedBottomCell, nullptr);
    h.Advance(0.3 + kFrame);
    EXPECT_NEAR(glm::distance(column->gameObject()->position(), column->initPosition), 0.0f, 1e-4f);
    EXPECT_TRUE(At(1, 1)->isLocked);
    EXPECT_EQ(h.spawner()->listCols.size(), 3u);
}

TEST_F(StackTest, AdSlotDropGoesThroughTheHook) {
    At(1, 1)->cellState = EnumStateOfBottomCell::RV;
    At(1, 1)->UpdateLockView(true);
    BottomCell* offered = nullptr;
    // The hook has to set the stack down itself, because OnMouseUp returns right after handing
    // over a drop on an ad slot.
    h.mc()->onAdSlotDrop = [&offered](HexaCellColumn& column, BottomCell& slot) {
        offered = &slot;
        slot.UpdateLockView(false);
        column.SetHexaColumnToBottom();
    };
    Tray({{4}, {5}, {6}});
    HexaCellColumn* column = TrayStack(0);
    Press(column);
    MoveTo(FingerOver(At(1, 1)));
    Release();
    EXPECT_EQ(offered, At(1, 1));
    EXPECT_EQ(At(1, 1)->hexaCellColumn, column);
}

TEST_F(StackTest, SettingDownTheLastTrayStackRefillsBeforeItSorts) {
    // Shares its colour with the last tray stack, so that stack's landing on (0, 1) has something
    // to sort.
    PlaceStack(At(0, 2), {4});
    Tray({{5}, {6}, {4}});
    // Index 0 each time, because a stack that is set down leaves the tray list and the others move
    // up.
    ASSERT_TRUE(h.Drop(0, At(-1, 0)));
    ASSERT_TRUE(h.Drop(0, At(1, 0)));
    const int turns = h.spawner()->spawnedTurn;
    // Kept before the drop, since the list holds a new set afterwards.
    HexaCellColumn* last = TrayStack(0);
    ASSERT_TRUE(h.Drop(0, At(0, 1)));
    // Refilled at the release, while the landed stack is still on its way down.
    EXPECT_EQ(h.spawner()->spawnedTurn, turns + 1);
    EXPECT_EQ(h.spawner()->listCols.size(), 3u);
    EXPECT_TRUE(last->isMoving);
    EXPECT_FALSE(At(0, 1)->isSorting);
    // Sorting may begin only when the set-down tween has finished, so the slot is checked once
    // before and once after that time.
    h.Advance(0.1 + kFrame);
    EXPECT_TRUE(At(0, 1)->isSorting);
}

TEST_F(StackTest, BoardStackIgnoresTapsAndDragsWithoutABooster) {
    HexaCellColumn* column = PlaceStack(At(0, 1), {4, 4});
    const glm::vec3 before = column->gameObject()->position();
    Press(column);
    MoveTo(FingerOver(At(1, 1)));
    Release();
    EXPECT_EQ(At(0, 1)->hexaCellColumn, column);
    // A drag that got through would still be on its set-down or return tween here, and isMoving
    // would be true.
    EXPECT_FALSE(column->isMoving);
    EXPECT_NEAR(glm::distance(column->gameObject()->position(), before), 0.0f, 1e-5f);
    EXPECT_EQ(h.mc()->selectedHexaColumn, nullptr);
}

TEST_F(StackTest, BlockedInputAndEndedLevelIgnoreTheFinger) {
    Tray({{4}, {5}, {6}});
    HexaCellColumn* column = TrayStack(0);
    const glm::vec3 home = column->gameObject()->position();
    h.mc()->isLockControl = true;
    Press(column);
    MoveTo(FingerOver(At(0, 1)));
    Release();
    EXPECT_NEAR(glm::distance(column->gameObject()->position(), home), 0.0f, 1e-5f);
    EXPECT_EQ(At(0, 1)->hexaCellColumn, nullptr);

    // The lock is lifted first, so only the ended level can be what stops the second attempt.
    h.mc()->isLockControl = false;
    h.ui()->isGameEnd = true;
    Press(column);
    MoveTo(FingerOver(At(0, 1)));
    Release();
    EXPECT_EQ(At(0, 1)->hexaCellColumn, nullptr);
    EXPECT_FALSE(column->isMoving);
}

TEST_F(StackTest, TrayStackCannotBeTakenWhileABoosterIsArmed) {
    Tray({{4}, {5}, {6}});
    HexaCellColumn* column = TrayStack(0);
    // A tray stack has no selectedBottomCell, so with the hammer armed both the drag and the
    // release return before changing anything.
    h.ui()->isUsingHammer = true;
    Press(column);
    MoveTo(FingerOver(At(0, 1)));
    Release();
    EXPECT_FALSE(column->isMoving);
    EXPECT_EQ(At(0, 1)->hexaCellColumn, nullptr);
}

TEST_F(StackTest, HammerReleaseOnABoardStackGoesToTheBoosterHook) {
    HexaCellColumn* column = PlaceStack(At(0, 1), {4});
    HexaCellColumn* struck = nullptr;
    h.mc()->boosterHooks.hammerStack = [&struck](HexaCellColumn& c) { struck = &c; };
    // The hook needs an armed hammer and a move-locked stack with a slot. No drag is involved, so
    // a press and a release are enough.
    h.ui()->isUsingHammer = true;
    Press(column);
    Release();
    EXPECT_EQ(struck, column);
}

}  // namespace
}  // namespace tessel

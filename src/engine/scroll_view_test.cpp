/*
 * Exercises dragging, coasting, clipping, notification and row recycling by pushing pointer events
 * into a world and stepping its frames. The first fixture builds a canvas with an empty scroll
 * view, and its pointer helpers each push one event and step one frame, so the effect can be
 * checked as soon as they return. The second fixture adds a recycling list whose callbacks record
 * created and bound rows, which lets the tests compare the pool with the scroll offset.
 */
#include "engine/scroll_view.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/test_support.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

using testing::Frames;

// A 540 x 960 screen on the 1080 x 1920 reference: one pixel is two layout units. The view is
// 800 units tall (400 px), centred, over a content of `rows` rows of 100 units.
class ScrollViewTest : public ::testing::Test {
protected:
    // Declared before canvas, whose initializer uses it; members are initialized in declaration
    // order.
    World world;
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
    ScrollRect* scroll = nullptr;

    void SetUp() override {
        ui::InstallPointerRouting(world);
        scroll = ui::CreateScrollView(world, "List", canvas, {0.5f, 0.5f}, {0, 0}, {800, 800});
        Frames(world, 1);
    }

    // Sets only the height and creates no rows. The scroll range becomes 100 * rows - 800, so 20
    // rows leave 1200 units.
    void FillStatic(int rows) {
        scroll->content->GetComponent<RectTransform>()->sizeDelta.y =
            100.0f * static_cast<float>(rows);
    }

    // Places the row's centre 50 units below its top edge, so index 3 is centred at -350. The
    // listener keeps the clicks pointer, so the counter must still exist whenever the button is
    // clicked.
    Button* AddRowButton(int index, int* clicks) {
        GameObject* row = ui::CreateElement(world, "Row" + std::to_string(index), scroll->content,
                                            {0.5f, 1.0f}, {0, -50.0f - 100.0f * index}, {800, 100});
        row->AddComponent<Image>();
        auto* b = row->AddComponent<Button>();
        b->AddListener([clicks] { ++*clicks; });
        return b;
    }

    // The view's centre in pixels: (270, 480).
    static constexpr glm::vec2 kCentre{270, 480};

    void Press(glm::vec2 at) {
        world.input().Push({PointerEvent::Type::Down, at});
        Frames(world, 1);
    }
    void Move(glm::vec2 at) {
        world.input().Push({PointerEvent::Type::Move, at});
        Frames(world, 1);
    }
    void Release(glm::vec2 at) {
        world.input().Push({PointerEvent::Type::Up, at});
        Frames(world, 1);
    }
    // A slow drag: the finger rests before lifting, so nothing coasts.
    void SlowDrag(glm::vec2 from, glm::vec2 to) {
        Press(from);
        for (int i = 1; i <= 10; ++i) Move(from + (to - from) * (static_cast<float>(i) / 10.0f));
        // Thirty frames are half a second, well past the 0.1 s of kFlingWindow, so EndDrag clears
        // the speed.
        Frames(world, 30);
        Release(to);
    }
};

TEST_F(ScrollViewTest, FingerDragMovesTheContentByTheDistanceInLayoutUnits) {
    FillStatic(20);                                  // 2000 units, 1200 of them out of view
    SlowDrag(kCentre, kCentre + glm::vec2(0, 150));  // up 150 px = 300 units
    EXPECT_NEAR(scroll->Offset(), 300.0f, 1e-3f);
    EXPECT_FALSE(scroll->dragging());
    // This drag starts from the offset the first one left: 300 - 100 = 200.
    SlowDrag(kCentre, kCentre - glm::vec2(0, 50));  // back down 100 units
    EXPECT_NEAR(scroll->Offset(), 200.0f, 1e-3f);
}

TEST_F(ScrollViewTest, DraggingPastAnEndStopsAtIt) {
    FillStatic(20);
    // Asks for offset -400, which clamps to 0.
    SlowDrag(kCentre, kCentre - glm::vec2(0, 200));  // pulling down at the top
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
    SlowDrag(kCentre, kCentre + glm::vec2(0, 400));  // 800 units, 1200 possible
    // Starting from 800, another 800 units would reach 1600, so the clamp at 1200 is what stops
    // it.
    SlowDrag(kCentre, kCentre + glm::vec2(0, 400));
    EXPECT_FLOAT_EQ(scroll->Offset(), scroll->MaxOffset());
    EXPECT_FLOAT_EQ(scroll->MaxOffset(), 1200.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollViewTest, AReleasedFlingCoastsSlowsDownAndStops) {
    // A range of 19200 units keeps the bottom end out of reach, so only the deceleration can stop
    // the fling.
    FillStatic(200);
    Press(kCentre);
    for (int i = 1; i <= 4; ++i) Move(kCentre + glm::vec2(0, 20.0f * i));  // 40 units a frame
    const float released = scroll->Offset();
    // Lifts where the last move ended, one frame later, which is inside the fling window, so the
    // drag speed is kept.
    Release(kCentre + glm::vec2(0, 80));
    EXPECT_GT(scroll->velocity(), 0.0f);
    Frames(world, 10);
    const float coasting = scroll->Offset();
    EXPECT_GT(coasting, released);
    const float speedEarly = scroll->velocity();
    Frames(world, 30);
    EXPECT_LT(scroll->velocity(), speedEarly);
    // Ten seconds is ample: at the default rate even 2400 units per second falls below the rest
    // speed of 1 in about four.
    Frames(world, 600);
    EXPECT_FLOAT_EQ(scroll->velocity(), 0.0f);
    const float rest = scroll->Offset();
    Frames(world, 10);
    EXPECT_FLOAT_EQ(scroll->Offset(), rest);
    EXPECT_GT(rest, coasting);
}

TEST_F(ScrollViewTest, AFlingTowardAnEndStopsThereWithoutOvershoot) {
    FillStatic(12);  // only 400 units to travel
    float highest = 0.0f;
    // Records the peak of every reported offset, so an overshoot corrected in a later frame would
    // still show.
    scroll->AddListener([&](glm::vec2) { highest = std::max(highest, scroll->Offset()); });
    Press(kCentre);
    for (int i = 1; i <= 3; ++i) Move(kCentre + glm::vec2(0, 60.0f * i));
    // The finger covers 180 pixels, or 360 units, so the last 40 up to the end have to come from
    // coasting.
    Release(kCentre + glm::vec2(0, 180));
    Frames(world, 120);
    EXPECT_FLOAT_EQ(scroll->Offset(), 400.0f);
    EXPECT_FLOAT_EQ(highest, 400.0f);
    EXPECT_FLOAT_EQ(scroll->velocity(), 0.0f);
}

TEST_F(ScrollViewTest, WithoutInertiaAReleaseStopsAtOnce) {
    FillStatic(200);
    scroll->inertia = false;
    Press(kCentre);
    for (int i = 1; i <= 4; ++i) Move(kCentre + glm::vec2(0, 20.0f * i));
    Release(kCentre + glm::vec2(0, 80));
    // Read after the release has been processed, so any later change could only come from
    // coasting.
    const float rest = scroll->Offset();
    Frames(world, 30);
    EXPECT_FLOAT_EQ(scroll->Offset(), rest);
}

TEST_F(ScrollViewTest, ATapClicksARowButADragDoesNot) {
    FillStatic(20);
    int clicks = 0;
    AddRowButton(3, &clicks);  // units 300..400 from the top: pixels 480+200-150 .. 480+200-200
    // The view's top is at pixel 680 and the row spans 480 to 530, so 505 is its middle.
    const glm::vec2 onRow{270, 480 + 200 - 175};
    Press(onRow);
    Release(onRow);
    EXPECT_EQ(clicks, 1);
    Press(onRow);
    Move(onRow + glm::vec2(0, 4));  // within the tap allowance
    Release(onRow + glm::vec2(0, 4));
    EXPECT_EQ(clicks, 2);
    Press(onRow);
    // 30 pixels exceed kDragThreshold, so the press becomes a scroll and the click count stays at
    // 2.
    Move(onRow + glm::vec2(0, 30));
    Release(onRow + glm::vec2(0, 30));
    EXPECT_EQ(clicks, 2);
    EXPECT_GT(scroll->Offset(), 0.0f);
}

TEST_F(ScrollViewTest, RowsOutsideTheViewAreClippedFromPresses) {
    FillStatic(20);
    int clicks = 0;
    Button* below = AddRowButton(10, &clicks);  // 1000..1100 units: below the 800-unit view
    const glm::vec2 at = below->gameObject()->GetComponent<RectTransform>()->ScreenRect().center();
    EXPECT_EQ(ui::ButtonAt(world, at), nullptr);
    // Lifts the row into the view; its screen rect is fetched again below because the earlier
    // point no longer lies on it.
    scroll->SetOffset(500.0f);  // now 500..600 from the view's top
    EXPECT_EQ(ui::ButtonAt(
                  world, below->gameObject()->GetComponent<RectTransform>()->ScreenRect().center()),
              below);
}

TEST_F(ScrollViewTest, SwitchedOffTheFingerDoesNotScrollButCodeDoes) {
    FillStatic(20);
    scroll->vertical = false;
    // BeginDrag returns before setting dragging_, so the moves and the release that follow have no
    // effect either.
    SlowDrag(kCentre, kCentre + glm::vec2(0, 150));
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
    scroll->SetOffset(250.0f);
    EXPECT_FLOAT_EQ(scroll->Offset(), 250.0f);
    scroll->SetOffset(-40.0f);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
}

TEST_F(ScrollViewTest, ListenersHearCodeTweensAndDragsOncePerChange) {
    FillStatic(20);
    std::vector<float> heard;
    scroll->AddListener([&](glm::vec2) { heard.push_back(scroll->Offset()); });
    scroll->SetOffset(100.0f);
    // The same offset again: Notify sees no difference and stays silent.
    scroll->SetOffset(100.0f);
    // Stops the test here on a mismatch, since the next line indexes into the vector.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0], 100.0f);
    // The tween writes the content's position without going through SetOffset, so the listener
    // hears of it through ScrollRect::Update. It lasts 30 frames, and 40 leave a margin.
    DOAnchorPosY(scroll->content->GetComponent<RectTransform>(), 700.0f, 0.5f);
    Frames(world, 40);
    EXPECT_GT(heard.size(), 5u);
    EXPECT_FLOAT_EQ(heard.back(), 700.0f);
    // A tween past the end is held at it.
    DOAnchorPosY(scroll->content->GetComponent<RectTransform>(), 5000.0f, 0.2f);
    Frames(world, 20);
    EXPECT_FLOAT_EQ(scroll->Offset(), 1200.0f);
}

// Adds a list of 1000 rows to the scroll view. made counts the objects created and binds logs each
// bind in order, so tests can tell reuse from creation.
class RecyclingListTest : public ScrollViewTest {
protected:
    RecyclingList* list = nullptr;
    int count = 1000;
    int made = 0;
    std::vector<std::pair<GameObject*, int>> binds;

    void SetUp() override {
        // Runs first because it creates the scroll view that the list is attached to.
        ScrollViewTest::SetUp();
        list = scroll->gameObject()->AddComponent<RecyclingList>();
        list->rowHeight = 100.0f;
        list->itemCount = [this] { return count; };
        list->makeRow = [this](GameObject* parent) {
            ++made;
            GameObject* row = world.CreateObject("Row", parent);
            row->AddComponent<RectTransform>();
            row->AddComponent<Image>();
            return row;
        };
        list->bindRow = [this](GameObject* row, int index) {
            // The name carries the index, which lets ExpectConsistent spot a row that was moved
            // without being bound again.
            row->SetName(std::to_string(index));
            binds.emplace_back(row, index);
        };
        // The callbacks are set before this frame because Layout returns early while one of them
        // is missing.
        Frames(world, 1);
    }

    // Every bound row sits where its index belongs, no index or object twice, idle rows hidden.
    void ExpectConsistent() {
        auto bound = list->BoundRows();
        std::set<GameObject*> objects;
        std::set<int> indexes;
        for (auto& [index, row] : bound) {
            // insert reports false for a value already in the set, which exposes an object or
            // index used twice.
            EXPECT_TRUE(objects.insert(row).second);
            EXPECT_TRUE(indexes.insert(index).second);
            EXPECT_EQ(row->name(), std::to_string(index));
            EXPECT_TRUE(row->activeSelf());
            EXPECT_FLOAT_EQ(row->GetComponent<RectTransform>()->anchoredPosition.y,
                            -100.0f * index);
        }
        // The rows in view are all among them.
        const int first = static_cast<int>(scroll->Offset() / 100.0f);
        // 799 rather than 800 leaves out a row that starts exactly at the lower edge: at offset 0
        // the last row in view is 7, not 8.
        const int last =
            std::min(count - 1, static_cast<int>((scroll->Offset() + 799.0f) / 100.0f));
        for (int i = first; i <= last; ++i)
            EXPECT_TRUE(indexes.count(i)) << "index " << i << " not bound";
    }
};

TEST_F(RecyclingListTest, OnlyTheRowsInViewExist) {
    EXPECT_FLOAT_EQ(scroll->ContentHeight(), 100000.0f);
    ExpectConsistent();
    // At the top the window is clamped to 0 through 8, as no spare fits above, which makes nine
    // objects.
    EXPECT_LE(list->RowObjectCount(), 10u);  // 8 in view, a spare below
    EXPECT_EQ(list->BoundRows().front().first, 0);
}

TEST_F(RecyclingListTest, ScrollingRebindsTheSameObjectsToNewIndexes) {
    // At most 9 rows show part of themselves in an 800-unit view, plus a spare at each edge.
    const std::size_t bound = 9 + 2;
    SlowDrag(kCentre, kCentre + glm::vec2(0, 175));  // 350 units
    ExpectConsistent();
    scroll->SetOffset(50000.0f);
    Frames(world, 1);
    ExpectConsistent();
    // Row 500 is the first in view at offset 50000, and the spare above it is 499.
    EXPECT_EQ(list->BoundRows().front().first, 499);
    scroll->SetOffset(scroll->MaxOffset());
    Frames(world, 1);
    ExpectConsistent();
    // The spare below would be index 1000, so the window is cut at the last item.
    EXPECT_EQ(list->BoundRows().back().first, 999);
    EXPECT_LE(list->RowObjectCount(), bound);
    // Equal counts show that each object made is still in the pool and none was replaced.
    EXPECT_EQ(made, static_cast<int>(list->RowObjectCount()));
}

TEST_F(RecyclingListTest, ReloadAfterTheDataShrinksHidesRowsPastTheEnd) {
    scroll->SetOffset(50000.0f);
    Frames(world, 1);
    count = 5;
    // The offset is still 50000 here, so the window runs from 499 to 4, which is empty, and every
    // row goes idle. The frames below pull the offset back to 0, and that change binds rows 0 to
    // 4.
    list->ReloadData();
    Frames(world, 2);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);  // the content is now shorter than the view
    auto bound = list->BoundRows();
    ASSERT_EQ(bound.size(), 5u);
    EXPECT_EQ(bound.back().first, 4);
    int active = 0;
    // Unused rows stay as inactive children of the content, so active ones are counted instead of
    // all children.
    for (auto* child : scroll->content->children()) active += child->activeSelf();
    EXPECT_EQ(active, 5);
    ExpectConsistent();
}

TEST_F(RecyclingListTest, ReloadRebindsEveryRowInView) {
    // Drops the binds logged during SetUp. No frame is stepped afterwards, so what is logged comes
    // from ReloadData alone, although neither the window nor the count has changed.
    binds.clear();
    list->ReloadData();
    std::set<int> rebound;
    for (auto& [row, index] : binds) rebound.insert(index);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(rebound.count(i));
}

}  // namespace
}  // namespace engine

/*
 * Checks UI layout, hit testing, canvas ordering, pointer routing and colour markup against a real
 * World, with no rendering. Layout tests place RectTransforms under a canvas and compare the
 * screen rectangles with worked-out pixels. Hit tests build graphics and ask which lies on top at
 * a point, and a randomised test compares that answer with a full walk of the canvases. Routing
 * tests queue pointer events and step the world, so a click passes through input, hit test and
 * button listeners. The base fixtures own their world and a canvas in it, and derived fixtures add
 * helpers that build elements and read back names.
 */
#include "engine/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/test_support.h"
#include "engine/world.h"

namespace engine {
namespace {

// Compares each edge on its own, so a failure names the edge that is off. The tolerance is in
// screen pixels and is absolute, not relative to the size of the rectangle.
void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max, float tol = 1e-3f) {
    EXPECT_NEAR(r.min.x, min.x, tol);
    EXPECT_NEAR(r.min.y, min.y, tol);
    EXPECT_NEAR(r.max.x, max.x, tol);
    EXPECT_NEAR(r.max.y, max.y, tol);
}

// World must be declared before canvas: members are initialised in declaration order, and
// CreateCanvas needs a finished world. GoogleTest builds a new fixture for each test, so nothing a
// test changes reaches the next one.
class UiLayout : public ::testing::Test {
protected:
    World world;  // 540 x 960 by default
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
};

// The canvas lays out in reference units of 1080 x 1920. On 540 x 960 both axes fit at 540 / 1080
// = 960 / 1920 = 0.5, so the size in units stays at the reference while the screen rectangle is in
// pixels.
TEST_F(UiLayout, CanvasScalesTheReferenceResolutionToTheScreen) {
    auto* c = canvas->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(c->ScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(c->Size().x, 1080);
    EXPECT_FLOAT_EQ(c->Size().y, 1920);
    ExpectRect(canvas->GetComponent<RectTransform>()->ScreenRect(), {0, 0}, {540, 960});
}

struct MatchCase {
    int width, height;
    float match;
    float scale;
};

class CanvasMatch : public ::testing::TestWithParam<MatchCase> {};

// The scale is the width fit raised to (1 - match) times the height fit raised to match. For 1080
// x 1080 the fits are 1080 / 1080 = 1 and 1080 / 1920 = 0.5625; match 0.5 gives the square root of
// their product, 0.75, where a plain average would give 0.78.
TEST_P(CanvasMatch, BlendsWidthAndHeightFitInLogSpace) {
    const MatchCase c = GetParam();
    World world;
    world.screen().width = c.width;
    world.screen().height = c.height;
    auto* canvas = ui::CreateCanvas(world, "Canvas")->GetComponent<Canvas>();
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
}

// The 540 x 960 and 1080 x 1920 screens have the reference aspect, so match makes no difference
// there. In the last case the fits are 2 and 1, and their blend is the square root of 2.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasMatch,
    ::testing::Values(MatchCase{1080, 1920, 0.5f, 1.0f}, MatchCase{540, 960, 0.0f, 0.5f},
                      MatchCase{1080, 1080, 0.0f, 1.0f}, MatchCase{1080, 1080, 1.0f, 0.5625f},
                      MatchCase{1080, 1080, 0.5f, 0.75f}, MatchCase{2160, 1920, 0.5f, 1.41421f}));

// Both vec4 values hold x, y, width and height in pixels, with the origin at the lower left. A
// safeArea of {} stands for the whole screen, and a maxAspect of 0 means the frame is not
// narrowed.
struct FrameCase {
    const char* what;
    int width, height;
    glm::vec4 safeArea;
    float maxAspect;
    glm::vec4 frame;
};

class ScreenFrames : public ::testing::TestWithParam<FrameCase> {};

// Screen is used by itself here, with no world or canvas, because Frame depends only on the four
// values set on it.
TEST_P(ScreenFrames, FrameIsTheSafeAreaNarrowedToTheWidestAspect) {
    const FrameCase& c = GetParam();
    Screen s;
    s.width = c.width;
    s.height = c.height;
    s.safeArea = c.safeArea;
    s.maxFrameAspect = c.maxAspect;
    const glm::vec4 f = s.Frame();
    EXPECT_FLOAT_EQ(f.x, c.frame.x);
    EXPECT_FLOAT_EQ(f.y, c.frame.y);
    EXPECT_FLOAT_EQ(f.z, c.frame.z);
    EXPECT_FLOAT_EQ(f.w, c.frame.w);
}

// The widest frame allowed, as width over height. A window narrower than this keeps its full
// width, as the 540 x 1200 case shows.
constexpr float kPortrait = 9.0f / 16.0f;

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFrames,
    ::testing::Values(
        FrameCase{"portrait", 540, 960, {}, kPortrait, {0, 0, 540, 960}},
        FrameCase{"wide", 1280, 720, {}, kPortrait, {437, 0, 405, 720}},
        FrameCase{"full_hd", 1920, 1080, {}, kPortrait, {656, 0, 608, 1080}},
        FrameCase{"square", 1000, 1000, {}, kPortrait, {218, 0, 563, 1000}},
        FrameCase{"taller", 540, 1200, {}, kPortrait, {0, 0, 540, 1200}},
        FrameCase{"no_limit", 1280, 720, {}, 0.0f, {0, 0, 1280, 720}},
        FrameCase{"cut_out", 540, 1200, {0, 40, 540, 1100}, kPortrait, {0, 40, 540, 1100}},
        FrameCase{"wide_cut_out", 1280, 720, {80, 0, 1120, 720}, kPortrait, {437, 0, 405, 720}},
        // Left from a larger window: cut to the screen, not trusted past it.
        FrameCase{"stale", 540, 960, {0, 0, 1080, 1920}, kPortrait, {0, 0, 540, 960}},
        FrameCase{"outside", 540, 960, {600, 0, 100, 960}, kPortrait, {0, 0, 540, 960}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.what); });

// A landscape window around a portrait frame: 1280 x 720 gives a frame from x = 437 to 842. The
// constructor body runs after the member initialisers, so the canvas already exists when the
// screen changes, and the tests rely on layout reading the current screen.
class WideScreen : public ::testing::Test {
protected:
    WideScreen() {
        world.screen().width = 1280;
        world.screen().height = 720;
        world.screen().maxFrameAspect = kPortrait;
    }
    // Adds an element under the canvas and leaves its pivot and position alone. Tests set the
    // pivot afterwards, which works because ScreenRect is computed when it is called.
    RectTransform* Element(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size) {
        GameObject* go = world.CreateObject("Element", canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = size;
        return rt;
    }
    World world;
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
};

TEST_F(WideScreen, TheCanvasLaysOutInThePortraitFrameAtItsScale) {
    auto* c = canvas->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(c->ScaleFactor(), 0.375f)
        << "720 pixels for 1920 units, not a blend with the width";
    // Size is the frame divided by the scale: 405 / 0.375 = 1080 and 720 / 0.375 = 1920, so the
    // layout has the full reference size although the window is landscape.
    EXPECT_NEAR(c->Size().x, 1080.0f, 0.5f);
    EXPECT_NEAR(c->Size().y, 1920.0f, 1e-3f);
    ExpectRect(canvas->GetComponent<RectTransform>()->ScreenRect(), {437, 0}, {842, 720}, 0.2f);
    // A corner button keeps to the frame's corner, not the window's.
    RectTransform* corner = Element({0, 1}, {0, 1}, {120, 120});
    // With anchor and pivot both at the top left, the element hangs inward from the frame's
    // corner. Its 120 units are 45 pixels, giving x from 437 to 482 and y from 675 to 720.
    corner->pivot = {0, 1};
    ExpectRect(corner->ScreenRect(), {437, 675}, {482, 720}, 0.2f);
    // The corner element above has no graphic and cannot be hit, so a second one with an Image is
    // laid over the same place for the hit test.
    Graphic* hit = Element({0, 1}, {0, 1}, {120, 120})->gameObject()->AddComponent<Image>();
    hit->rectTransform()->pivot = {0, 1};
    EXPECT_EQ(ui::HitTest(world, {460, 700}), hit);
    EXPECT_EQ(ui::HitTest(world, {20, 700}), nullptr) << "nothing lies beside the frame";
}

// Bleeding works edge by edge: an edge that lies on the frame's edge moves out to the window's
// edge, and any other edge stays where layout put it.
TEST_F(WideScreen, ABleedingElementReachesTheWindowEdgesThatItsFrameEdgesTouch) {
    RectTransform* backdrop = Element({0, 0}, {1, 1}, {0, 0});
    backdrop->bleed = true;
    ExpectRect(backdrop->ScreenRect(), {0, 0}, {1280, 720});
    // The left, right and bottom edges touch the frame and bleed. The top edge lies 150 * 0.375 =
    // 56.25 pixels up, touches nothing and stays.
    RectTransform* bar = Element({0, 0}, {1, 0}, {0, 150});
    bar->pivot = {0.5f, 0};
    bar->bleed = true;
    ExpectRect(bar->ScreenRect(), {0, 0}, {1280, 150 * 0.375f}, 0.2f);
    // No edge of this centred box touches the frame, so the flag changes nothing. Its 200 units
    // are 75 pixels around the frame's centre, (639.5, 360).
    RectTransform* inside = Element({0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    inside->bleed = true;
    ExpectRect(inside->ScreenRect(), {602, 322.5f}, {677, 397.5f}, 0.6f);
    // Without the flag a full-size element stays in the frame.
    ExpectRect(Element({0, 0}, {1, 1}, {0, 0})->ScreenRect(), {437, 0}, {842, 720}, 0.2f);
    // What lies under a bleeding element still lays out in the frame.
    GameObject* child = world.CreateObject("Child", backdrop->gameObject());
    auto* rt = child->AddComponent<RectTransform>();
    // The child fills its parent's layout rectangle, not the widened one, so content on a bleeding
    // backdrop stays within the frame.
    rt->Stretch();
    ExpectRect(rt->ScreenRect(), {437, 0}, {842, 720}, 0.2f);
}

TEST_F(WideScreen, ANestedCanvasScalesAsTheOutermostOne) {
    // The root's reference differs from the usual one so the two outcomes can be told apart: 720 /
    // 1280 = 0.5625, while a reference height of 1920 would give 0.375.
    canvas->GetComponent<Canvas>()->referenceResolution = {720, 1280};
    GameObject* popup = world.CreateObject("Popup", canvas);
    popup->AddComponent<RectTransform>()->Stretch();
    auto* nested = popup->AddComponent<Canvas>();
    // Overriding the sorting gives the nested canvas its own drawing order but no scale of its
    // own.
    nested->overrideSorting = true;
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), canvas->GetComponent<Canvas>()->ScaleFactor());
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 720.0f / 1280.0f);
}

// Position and size are in canvas units and the expected corners are in pixels, half as many at
// this screen size. Here what also becomes the object's name, so it may hold spaces.
struct LayoutCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    glm::vec2 screenMin, screenMax;
};

// UiLayout already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RectLayout : public UiLayout, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, ScreenRectAt540x960) {
    const LayoutCase& c = GetParam();
    GameObject* go = world.CreateObject(c.what, canvas);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    ExpectRect(rt->ScreenRect(), c.screenMin, c.screenMax);
}

// The pivot lands on the anchor plus the position, and the size spreads around it. In "offset" the
// pivot is at (540 + 100, 960 - 200) = (640, 760) units; a size of 200 x 100 gives x from 540 to
// 740 and y from 710 to 810, halved to 270..370 and 355..405. Where the anchors span the parent,
// sizeDelta is added to the spanned length: 1080 - 100 = 980 wide and 1920 - 200 = 1720 high in
// the last case. This is why the full width bar has a size of 0 across.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        LayoutCase{"centred",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {200, 100},
                   {220, 455},
                   {320, 505}},
        LayoutCase{"offset",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {100, -200},
                   {200, 100},
                   {270, 355},
                   {370, 405}},
        LayoutCase{"top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {10, 920}, {60, 945}},
        LayoutCase{
            "bottom-right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}, {485, 5}, {535, 55}},
        LayoutCase{"pivot off the anchor",
                   {0.5f, 1},
                   {0.5f, 1},
                   {0.5f, 0},
                   {0, -400},
                   {600, 200},
                   {120, 760},
                   {420, 860}},
        LayoutCase{
            "full width bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 160}, {0, 880}, {540, 960}},
        LayoutCase{"stretch with size delta",
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {0, 0},
                   {-100, -200},
                   {25, 50},
                   {515, 910}}));

TEST_F(UiLayout, StretchWithInsets) {
    GameObject* go = world.CreateObject("panel", canvas);
    auto* rt = go->AddComponent<RectTransform>();
    // The insets go left, bottom, right, top. At half scale, left 10 is 5 pixels, bottom 20 is 10,
    // right 30 leaves 540 - 15 = 525 and top 40 leaves 960 - 20 = 940. The local size stays in
    // units: 1080 - 10 - 30 = 1040 and 1920 - 20 - 40 = 1860.
    rt->Stretch(10, 20, 30, 40);
    ExpectRect(rt->ScreenRect(), {5, 10}, {525, 940});
    EXPECT_FLOAT_EQ(rt->LocalRect().size().x, 1040);
    EXPECT_FLOAT_EQ(rt->LocalRect().size().y, 1860);
}

// Scales multiply down the tree: the canvas's 0.5 times the panel's 0.5 gives 0.25 inside the
// panel. The 100-unit corner element is therefore 25 pixels wide, centred on the panel's top right
// corner at (320, 530).
TEST_F(UiLayout, ChildrenFollowTheParentRectAndScale) {
    GameObject* panel = ui::CreateElement(world, "Panel", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    panel->SetLocalScale(0.5f);
    GameObject* corner = ui::CreateElement(world, "Corner", panel, {1, 1}, {0, 0}, {100, 100});
    auto* crt = corner->GetComponent<RectTransform>();
    ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {220, 430}, {320, 530});
    ExpectRect(crt->ScreenRect(), {307.5f, 517.5f}, {332.5f, 542.5f});
    EXPECT_FLOAT_EQ(crt->ScreenScale().x, 0.25f);
    EXPECT_NEAR(crt->ScreenPivot().x, 320, 1e-3f);
    EXPECT_NEAR(crt->ScreenPivot().y, 530, 1e-3f);

    GameObject* fill = world.CreateObject("Fill", panel);
    // Stretching fills the parent's rectangle after its scale has been applied, so the fill
    // matches the panel on screen exactly.
    fill->AddComponent<RectTransform>()->Stretch();
    ExpectRect(fill->GetComponent<RectTransform>()->ScreenRect(), {220, 430}, {320, 530});
}

// Rectangles worked out through a memo of placements, in any order, are the ones worked out
// alone; a new memo sees what moved since.
TEST_F(UiLayout, ScreenRectsThroughAMemoAreTheSameAsAlone) {
    GameObject* panel =
        ui::CreateElement(world, "Panel", canvas, {0.5f, 0.5f}, {30, -20}, {400, 300});
    // Different scales along the chain make a wrongly reused parent placement show up as a
    // different rectangle.
    panel->SetLocalScale(0.75f);
    GameObject* row = ui::CreateElement(world, "Row", panel, {0, 1}, {10, -10}, {200, 80});
    std::vector<RectTransform*> rts{canvas->GetComponent<RectTransform>(),
                                    panel->GetComponent<RectTransform>(),
                                    row->GetComponent<RectTransform>()};
    for (int i = 0; i < 4; ++i) {
        GameObject* cell =
            ui::CreateElement(world, "Cell", row, {0.25f * i, 0.5f}, {5, 0}, {40, 40});
        cell->SetLocalScale(1.0f + 0.1f * i);
        rts.push_back(cell->GetComponent<RectTransform>());
    }
    // Exact float comparison on purpose: a memo may save work but may not change a single bit of
    // the result.
    auto same = [](const Rect& a, const Rect& b) { return a.min == b.min && a.max == b.max; };
    RectTransform::PlacementMemo memo;
    // Deepest first, so the memo fills from a leaf upward, then the rest.
    for (auto it = rts.rbegin(); it != rts.rend(); ++it)
        EXPECT_TRUE(same((*it)->ScreenRect(memo), (*it)->ScreenRect()));
    // By now the memo holds a placement for each of these elements, so this pass checks answers
    // read back from it, parents first this time.
    for (RectTransform* rt : rts) EXPECT_TRUE(same(rt->ScreenRect(memo), rt->ScreenRect()));

    // The last cell is two levels below the panel, so a move of the panel must reach it through
    // the row. The shift is 100 * 0.5 = 50 pixels: the panel's own 0.75 scale acts on what is
    // inside it, not on its position in the canvas.
    const Rect before = rts.back()->ScreenRect();
    panel->GetComponent<RectTransform>()->anchoredPosition += glm::vec2(100, 0);
    RectTransform::PlacementMemo fresh;
    const Rect after = rts.back()->ScreenRect(fresh);
    EXPECT_TRUE(same(after, rts.back()->ScreenRect()));
    EXPECT_NEAR(after.min.x - before.min.x, 50.0f, 1e-3f);  // 100 layout units at half scale
}

// The pivot stays put while the rectangle shrinks. With the pivot at the lower left corner, set on
// the screen centre (270, 480), 200 * 0.5 * 0.5 = 50 pixels extend right and up only.
TEST_F(UiLayout, ElementScaleShrinksAroundItsPivot) {
    GameObject* go = ui::CreateElement(world, "Pop", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* rt = go->GetComponent<RectTransform>();
    rt->pivot = {0, 0};
    go->SetLocalScale(0.5f);
    ExpectRect(rt->ScreenRect(), {270, 480}, {320, 530});
}

class UiHits : public UiLayout {
protected:
    // Creation order is sibling order, so a panel made later under the same parent lies on top.
    // Position is measured in units from the parent's centre.
    Image* Panel(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        return ui::CreateElement(world, name, parent, {0.5f, 0.5f}, pos, size)
            ->AddComponent<Image>();
    }
    // Turns a miss into "", so tests can compare names without a null check first.
    std::string HitName(glm::vec2 p) {
        Graphic* g = ui::HitTest(world, p);
        return g ? g->gameObject()->name() : "";
    }
};

// Drawing goes depth first, so a whole subtree is below the next sibling: Front covers Back's
// child too. Back is 300 pixels wide (120 to 420) and Front 200 (170 to 370), so x = 410 is on
// Back alone.
TEST_F(UiHits, LaterSiblingsAndChildrenAreOnTop) {
    Image* back = Panel("Back", canvas, {0, 0}, {600, 600});
    Panel("Front", canvas, {0, 0}, {400, 400});
    Panel("Child", back->gameObject(), {0, 0}, {100, 100});
    EXPECT_EQ(HitName({270, 480}), "Front");  // over the back panel's child
    EXPECT_EQ(HitName({270 + 140, 480}), "Back");
    EXPECT_EQ(HitName({5, 5}), "");
    // Moving Back to the end takes its child along, and a child lies above its own parent.
    back->gameObject()->SetAsLastSibling();
    EXPECT_EQ(HitName({270, 480}), "Child");
}

// Popups is created before Hud but has the higher order, so neither creation nor tree order can
// explain its win at the centre. The other two points lie outside Popup, and then outside HudBar,
// which covers y from 405 to 555.
TEST_F(UiHits, HigherSortingOrderWinsWhateverTheCreationOrder) {
    GameObject* popups = ui::CreateCanvas(world, "Popups", 10);
    GameObject* hud = ui::CreateCanvas(world, "Hud", 0);
    Panel("Popup", popups, {0, 0}, {200, 200});
    Panel("HudBar", hud, {0, 0}, {1080, 300});
    Panel("Base", canvas, {0, 0}, {1080, 1920});
    EXPECT_EQ(HitName({270, 480}), "Popup");
    EXPECT_EQ(HitName({20, 480}), "HudBar");
    EXPECT_EQ(HitName({20, 900}), "Base");
    popups->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(HitName({270, 480}), "HudBar");
    // The list runs from the bottom canvas to the top one, so the lowered popup canvas comes
    // first.
    std::vector<Canvas*> order = ui::CanvasesInOrder(world);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->gameObject(), popups);
    EXPECT_EQ(order[1]->gameObject(), canvas);  // same order as Hud, created first
    EXPECT_EQ(order[2]->gameObject(), hud);
}

// The two panels cover the same area, so a hit on Below means Top was passed over. Each switch is
// turned back before the next, which tests each condition by itself.
TEST_F(UiHits, OnlyActiveEnabledRaycastTargetsAreHit) {
    Panel("Below", canvas, {0, 0}, {400, 400});
    Image* top = Panel("Top", canvas, {0, 0}, {400, 400});
    EXPECT_EQ(HitName({270, 480}), "Top");
    top->raycastTarget = false;
    EXPECT_EQ(HitName({270, 480}), "Below");
    top->raycastTarget = true;
    top->SetEnabled(false);
    EXPECT_EQ(HitName({270, 480}), "Below");
    top->SetEnabled(true);
    top->gameObject()->SetActive(false);
    EXPECT_EQ(HitName({270, 480}), "Below");
    top->gameObject()->SetActive(true);
    canvas->SetActive(false);
    EXPECT_EQ(HitName({270, 480}), "");
}

TEST_F(UiHits, TextIsNotARaycastTargetByDefault) {
    Panel("Below", canvas, {0, 0}, {400, 400});
    GameObject* label = ui::CreateElement(world, "Label", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    label->AddComponent<Text>()->text = "Level 3";
    EXPECT_EQ(HitName({270, 480}), "Below");
}

// The flag takes out the group's own graphic as well as its children's. The second point, x = 350,
// is on the overlay (170 to 370) but off Inner (245 to 295), so it checks the overlay's own image.
TEST_F(UiHits, GroupNotBlockingRaycastsLetsHitsThroughToWhatIsBelow) {
    Panel("Below", canvas, {0, 0}, {400, 400});
    GameObject* overlay =
        ui::CreateElement(world, "Overlay", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    overlay->AddComponent<Image>();
    Panel("Inner", overlay, {0, 0}, {100, 100});
    auto* group = overlay->AddComponent<CanvasGroup>();
    EXPECT_EQ(HitName({270, 480}), "Inner");
    group->blocksRaycasts = false;
    EXPECT_EQ(HitName({270, 480}), "Below");
    EXPECT_EQ(HitName({270 + 80, 480}), "Below");
}

// The view covers y from 380 to 580 on screen. Row sits 500 units, or 250 pixels, above the
// centre, so a point at y = 730 is inside Row but outside the view and must miss.
TEST_F(UiHits, ScrollViewClipsItsContent) {
    GameObject* view = ui::CreateElement(world, "View", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content =
        ui::CreateElement(world, "Content", view, {0.5f, 0.5f}, {0, 0}, {400, 2000});
    scroll->content = content;
    Panel("Row", content, {0, 500}, {400, 100});  // above the visible window
    Panel("Visible", content, {0, 0}, {400, 100});
    EXPECT_EQ(HitName({270, 480}), "Visible");
    EXPECT_EQ(HitName({270, 480 + 250}), "");
}

// The press lands on the child icon, and the search then climbs the parents to the button. At x =
// 330 the point is within the button's rectangle but off the icon (255 to 285), so there is no
// graphic to start from.
TEST_F(UiHits, ButtonAtFindsTheButtonAboveTheHitGraphic) {
    GameObject* b =
        ui::CreateElement(world, "ButtonPlay", canvas, {0.5f, 0.5f}, {0, 0}, {300, 120});
    auto* button = b->AddComponent<Button>();
    Panel("Icon", b, {0, 0}, {60, 60});
    EXPECT_EQ(ui::ButtonAt(world, {270, 480}), button);
    EXPECT_EQ(ui::ButtonAt(world, {270 + 60, 480}), nullptr);  // the button itself has no graphic
}

// Two nested groups, the button's own flag and an inactive ancestor are each switched by itself;
// any one of them is enough to refuse interaction.
TEST_F(UiHits, ButtonInteractableHonoursEveryGroupAbove) {
    GameObject* popup = ui::CreateElement(world, "Popup", canvas, {0.5f, 0.5f}, {0, 0}, {600, 600});
    auto* outer = popup->AddComponent<CanvasGroup>();
    GameObject* row = ui::CreateElement(world, "Row", popup, {0.5f, 0.5f}, {0, 0}, {600, 100});
    auto* inner = row->AddComponent<CanvasGroup>();
    GameObject* b = ui::CreateElement(world, "Button", row, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto* button = b->AddComponent<Button>();
    EXPECT_TRUE(button->IsInteractable());
    outer->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    outer->interactable = true;
    inner->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    inner->interactable = true;
    button->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    button->interactable = true;
    popup->SetActive(false);
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(UiHits, ClickRunsListenersInOrderAndOneAddedMeanwhileRunsNextTime) {
    auto* button = ui::CreateElement(world, "B", canvas, {0.5f, 0.5f}, {0, 0}, {10, 10})
                       ->AddComponent<Button>();
    std::vector<int> calls;
    button->AddListener([&] { calls.push_back(1); });
    // This listener extends the list while that list is being run, so Click has to cope with it
    // growing. Seeing only 1 and 2 shows the new entry is not part of the running click.
    button->AddListener([&] {
        calls.push_back(2);
        button->AddListener([&] { calls.push_back(3); });
    });
    button->Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // Removal also drops the listener added during the click, so the second click leaves the count
    // at 2.
    button->RemoveAllListeners();
    button->Click();
    EXPECT_EQ(calls.size(), 2u);
}

// The factors are the colour's alpha, a group on the same object and a group on the parent: 0.8 *
// 0.5 * 0.5 = 0.2.
TEST_F(UiHits, EffectiveAlphaMultipliesGroups) {
    GameObject* popup = ui::CreateElement(world, "Popup", canvas, {0.5f, 0.5f}, {0, 0}, {600, 600});
    popup->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* image = Panel("Img", popup, {0, 0}, {10, 10});
    image->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    image->color.a = 0.8f;
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.2f);
}

// Depth starts again from 0 at each canvas. The canvas of order 5 comes after the whole tree of
// the first, and the inactive panel is skipped.
TEST_F(UiHits, WalkVisitsActiveElementsParentsFirstInDrawingOrder) {
    GameObject* a = Panel("A", canvas, {0, 0}, {10, 10})->gameObject();
    Panel("A1", a, {0, 0}, {10, 10});
    Panel("Hidden", canvas, {0, 0}, {10, 10})->gameObject()->SetActive(false);
    ui::CreateCanvas(world, "Top", 5);
    std::vector<std::string> seen;
    ui::Walk(world,
             [&](GameObject* o, int depth) { seen.push_back(std::to_string(depth) + o->name()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"0Canvas", "1A", "2A1", "0Top"}));
}

// What a walk of every canvas would find on top at `p`: the graphic it meets last that takes
// presses there. The hit test finds it without the walk.
Graphic* TopByWalk(World& world, glm::vec2 p) {
    Graphic* top = nullptr;
    ui::Walk(world, [&](GameObject* o, int) {
        for (auto& comp : o->components()) {
            Graphic* g = comp->AsGraphic();
            if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
            if (!g->rectTransform() || !g->rectTransform()->ScreenRect().Contains(p)) continue;
            bool blocked = false;
            // The climb starts at the object itself and goes to the root, because a group acts on
            // its own graphic too. One group that lets presses through is enough, whatever groups
            // lie above or below it.
            for (GameObject* a = o; a; a = a->parent()) {
                auto* group = a->GetComponent<CanvasGroup>();
                blocked = blocked || (group && !group->blocksRaycasts);
            }
            if (!blocked) top = g;
        }
    });
    return top;
}

// Builds random trees and changes them step by step, comparing the quick answers with the slow
// ones after each turn. The fixed seed makes a failing round come out the same on each run.
TEST(UiHitOrder, TheHitTestFindsWhatAWalkOfTheCanvasesFindsOnTop) {
    Random rng(11);
    for (int round = 0; round < 40; ++round) {
        World world;
        std::vector<GameObject*> parents{ui::CreateCanvas(world, "Base", rng.Range(-2, 3)),
                                         ui::CreateCanvas(world, "Second", rng.Range(-2, 3))};
        std::vector<GameObject*> made;
        for (int i = 0; i < 60; ++i) {
            // Picking from parents, which grows with each element made, gives trees of varying
            // depth. The result is used as an index, so the range must exclude its upper bound.
            GameObject* parent =
                parents[static_cast<std::size_t>(rng.Range(0, static_cast<int>(parents.size())))];
            const glm::vec2 pos(rng.Range(-500, 500), rng.Range(-900, 900));
            const glm::vec2 size(rng.Range(50, 700), rng.Range(50, 900));
            GameObject* o =
                ui::CreateElement(world, "E" + std::to_string(i), parent, {0.5f, 0.5f}, pos, size);
            // Of the 20 kinds, 12 are plain images so that overlaps are common. Kinds 18 and 19
            // add no component and serve as bare parents.
            const int kind = rng.Range(0, 20);
            if (kind < 12) o->AddComponent<Image>();
            if (kind == 12) o->AddComponent<Image>()->raycastTarget = false;
            if (kind == 13) {
                o->AddComponent<Image>();
                o->AddComponent<Image>();  // two on one object: the later one is on top
            }
            if (kind == 14) o->AddComponent<Text>()->raycastTarget = true;
            if (kind == 15) o->AddComponent<CanvasGroup>()->blocksRaycasts = false;
            if (kind == 16) {
                // A canvas of its own inside another: its own order, not its parent's.
                auto* c = o->AddComponent<Canvas>();
                c->overrideSorting = rng.Range(0, 3) > 0;
                c->sortingOrder = rng.Range(-2, 3);
                o->AddComponent<Image>();
            }
            if (kind == 17) o->AddComponent<Image>()->SetEnabled(false);
            parents.push_back(o);
            made.push_back(o);
        }
        // Captures made by reference and so follows its erasures. It must not be called while made
        // is empty, since there would be no element to index.
        auto any = [&] {
            return made[static_cast<std::size_t>(rng.Range(0, static_cast<int>(made.size())))];
        };
        // Three turns of changes: some are hidden or shown again, one goes, some move behind
        // their siblings.
        for (int turn = 0; turn < 3; ++turn) {
            for (int i = 0; i < 6; ++i) any()->SetActive(false);
            for (int i = 0; i < 3; ++i) any()->SetActive(true);
            // One goes at once, with everything below it.
            GameObject* gone = any();
            auto under = [gone](GameObject* o) {
                for (GameObject* a = o; a; a = a->parent()) {
                    if (a == gone) return true;
                }
                return false;
            };
            // Both lists are cleaned before the destruction because under climbs parent pointers,
            // which would be dangling afterwards. The two starting canvases are not in made, so
            // they are never picked and parents never becomes empty.
            made.erase(std::remove_if(made.begin(), made.end(), under), made.end());
            parents.erase(std::remove_if(parents.begin(), parents.end(), under), parents.end());
            world.DestroyImmediate(gone);
            // The removed object may have been the ancestor of everything left; stopping here
            // keeps the calls to any below from indexing an empty list.
            if (made.empty()) break;
            for (int i = 0; i < 4; ++i) any()->SetAsFirstSibling();
            // The world lists exactly the graphics that are active and enabled.
            std::vector<const Graphic*> enabled;
            for (GameObject* o : parents) {
                for (auto& comp : o->components()) {
                    if (Graphic* g = comp->AsGraphic(); g && g->isActiveAndEnabled())
                        enabled.push_back(g);
                }
            }
            // The registry's order is not part of the check, so both lists are sorted by address.
            // Pointers are compared without being read, so an entry for a destroyed graphic shows
            // up as a mismatch.
            std::vector<const Graphic*> listed(world.graphics().begin(), world.graphics().end());
            std::sort(enabled.begin(), enabled.end());
            std::sort(listed.begin(), listed.end());
            ASSERT_EQ(listed, enabled) << "round " << round << ", turn " << turn;
            for (int k = 0; k < 60; ++k) {
                const glm::vec2 p(rng.Range(0, 540), rng.Range(0, 960));
                ASSERT_EQ(ui::HitTest(world, p), TopByWalk(world, p))
                    << "round " << round << ", turn " << turn << " at " << p.x << "," << p.y;
            }
        }
    }
}

// Pointer routing through the canvases registered with the world: every change below happens
// without any tree search, so each one must reach the registry by itself.
class UiRouting : public ::testing::Test {
protected:
    World world;
    std::vector<std::string> clicks;
    static constexpr glm::vec2 kCentre{270, 480};
    static constexpr glm::vec2 kCorner{50, 50};

    // Routing is installed before the first canvas exists. The Base button spans 150 pixels around
    // the centre, so it takes kCentre while kCorner is free.
    void SetUp() override {
        ui::InstallPointerRouting(world);
        base = ui::CreateCanvas(world, "Base");
        AddButton(base, "Base");
    }
    // A button with an image, centred on the screen by default.
    Button* AddButton(GameObject* parent, const std::string& name, glm::vec2 anchor = {0.5f, 0.5f},
                      glm::vec2 position = {0, 0}, glm::vec2 size = {300, 300}) {
        GameObject* go = ui::CreateElement(world, name, parent, anchor, position, size);
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Press and release go in together, so a single Step handles a complete tap.
    void Queue(glm::vec2 p) {
        world.input().Push({PointerEvent::Type::Down, p});
        world.input().Push({PointerEvent::Type::Up, p});
    }
    // The name of the button a tap at `p` clicks, or "" when none.
    std::string Tap(glm::vec2 p = kCentre) {
        // Starts from an empty list, so the result belongs to this tap only. A tap that reached
        // two buttons would fail the size check below.
        clicks.clear();
        Queue(p);
        world.Step(testing::kFrame);
        EXPECT_LE(clicks.size(), 1u);
        return clicks.empty() ? "" : clicks.back();
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (Canvas* c : ui::CanvasesInOrder(world)) names.push_back(c->gameObject()->name());
        return names;
    }
    GameObject* base = nullptr;
};

TEST_F(UiRouting, ACanvasTakesClicksOnlyWhileActiveAndEnabled) {
    GameObject* late = ui::CreateCanvas(world, "Late");
    // Switched off before its button is added, so the button's parts are created while inactive
    // and have to take effect when the canvas is activated. Late shares Base's order but comes
    // later, so it wins once active.
    late->SetActive(false);
    AddButton(late, "Late");
    EXPECT_EQ(Tap(), "Base");
    late->SetActive(true);
    EXPECT_EQ(Tap(), "Late");
    late->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Tap(), "Base");
    late->GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(Tap(), "Late");

    // A canvas component added to an element that was already on screen.
    GameObject* loose = world.CreateObject("Loose");
    AddButton(loose, "Loose", {0, 0}, {100, 100}, {100, 100});
    EXPECT_EQ(Tap(kCorner), "");
    // Until now the button had no canvas above it and could not be clicked; adding the component
    // alone must register it.
    loose->AddComponent<Canvas>();
    auto* rt = loose->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    EXPECT_EQ(Tap(kCorner), "Loose");
}

// A held button hears its press and the release of that press, even when the finger has slid
// off it; a release after the button is gone reaches nothing.
TEST_F(UiRouting, HeldButtonsHearThePressAndItsReleaseWherever) {
    // Covers the same area as Base and is a later sibling, so it gets the press.
    Button* hold = AddButton(base, "Hold", {0.5f, 0.5f}, {0, 0}, {300, 300});
    std::vector<std::string> heard;
    hold->onPointerDown = [&] { heard.push_back("down"); };
    hold->onPointerUp = [&] { heard.push_back("up"); };
    world.input().Push({PointerEvent::Type::Down, kCentre});
    world.Step(testing::kFrame);
    EXPECT_EQ(heard, std::vector<std::string>{"down"});
    // The release comes a frame later and over empty space, so the held button must be remembered
    // from the press, not found again by a hit test.
    world.input().Push({PointerEvent::Type::Up, kCorner});
    world.Step(testing::kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));

    // A press beside it reaches neither hook.
    heard.clear();
    Queue(kCorner);
    world.Step(testing::kFrame);
    EXPECT_TRUE(heard.empty());

    // Not interactable: no press is heard.
    hold->interactable = false;
    world.input().Push({PointerEvent::Type::Down, kCentre});
    world.Step(testing::kFrame);
    EXPECT_TRUE(heard.empty());
    // Ends the refused press, so the next Down starts a new one.
    world.input().Push({PointerEvent::Type::Up, kCentre});
    world.Step(testing::kFrame);
    hold->interactable = true;
    heard.clear();

    // Pressed, then destroyed: the release touches nothing that is gone.
    world.input().Push({PointerEvent::Type::Down, kCentre});
    world.Step(testing::kFrame);
    // Destroy is deferred, so a step runs before the release is sent and the button is really gone
    // by then.
    world.Destroy(hold->gameObject());
    world.Step(testing::kFrame);
    heard.clear();
    world.input().Push({PointerEvent::Type::Up, kCentre});
    world.Step(testing::kFrame);
    EXPECT_TRUE(heard.empty());
}

// The holders carry no canvas themselves. Popups' own active flag never changes, so the canvas has
// to react to its ancestors alone.
TEST_F(UiRouting, DeactivatingAnAncestorStopsTheCanvasBelowIt) {
    GameObject* holder = world.CreateObject("Holder");
    GameObject* middle = world.CreateObject("Middle", holder);
    GameObject* popups = ui::CreateCanvas(world, "Popups", 5);
    popups->SetParent(middle, false);
    AddButton(popups, "Popup");
    EXPECT_EQ(Tap(), "Popup");
    holder->SetActive(false);
    EXPECT_EQ(Tap(), "Base");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Base"}));
    // Middle goes off before holder comes back on: one inactive ancestor is enough to keep the
    // canvas out, even when the one above it is reactivated.
    middle->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(Tap(), "Base");
    middle->SetActive(true);
    EXPECT_EQ(Tap(), "Popup");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Base", "Popups"}));
}

// onClick runs inside the top button's click, between two taps queued for the same frame.
struct MidRoutingCase {
    const char* what;
    std::function<void(World&, GameObject* top, UiRouting&)> onClick;
    const char* second;         // what a second tap in the same frame reaches
    std::size_t canvasesAfter;  // registered once the frame is over
};

class UiRoutingMidFrame : public UiRouting, public ::testing::WithParamInterface<MidRoutingCase> {
public:
    // AddButton is protected, and the lambdas in the case table are not members of the fixture, so
    // they need this public way in.
    Button* PublicAddButton(GameObject* parent, const std::string& name) {
        return AddButton(parent, name);
    }
};

TEST_P(UiRoutingMidFrame, AClickThatChangesTheCanvasesRoutesTheNextTapOfTheSameFrame) {
    const MidRoutingCase& c = GetParam();
    GameObject* top = ui::CreateCanvas(world, "Top", 1);
    Button* b = AddButton(top, "Top");
    // Added after the recording listener, so "Top" is noted before the change happens. In the
    // first case this destroys the very button whose click is still running.
    b->AddListener([&] { c.onClick(world, top, *this); });
    clicks.clear();
    Queue(kCentre);
    // The second tap is already queued when the first one changes the canvases, so its target must
    // be looked up after that change, not once per frame.
    Queue(kCentre);
    world.Step(testing::kFrame);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Top", c.second}));
    EXPECT_EQ(world.canvases().size(), c.canvasesAfter);
    world.Step(testing::kFrame);  // deferred destruction has happened by now
    // One more tap in a later frame checks that the new state lasts. Tap clears the list first, so
    // only this click is in it.
    Tap();
    EXPECT_EQ(clicks, (std::vector<std::string>{c.second}));
}

// The count includes Base, so 1 means the top canvas has left the registry, and 2 means Next has
// taken its place. The cast holds because these cases are used only with UiRoutingMidFrame.
INSTANTIATE_TEST_SUITE_P(
    Changes, UiRoutingMidFrame,
    ::testing::Values(
        MidRoutingCase{"destroyed at once",
                       [](World& w, GameObject* top, UiRouting&) { w.DestroyImmediate(top); },
                       "Base", 1},
        MidRoutingCase{"destroyed at the end of the frame",
                       [](World& w, GameObject* top, UiRouting&) { w.Destroy(top); }, "Base", 1},
        MidRoutingCase{"deactivated",
                       [](World&, GameObject* top, UiRouting&) { top->SetActive(false); }, "Base",
                       1},
        MidRoutingCase{"replaced by a new canvas above",
                       [](World& w, GameObject* top, UiRouting& t) {
                           w.DestroyImmediate(top);
                           GameObject* next = ui::CreateCanvas(w, "Next", 2);
                           static_cast<UiRoutingMidFrame&>(t).PublicAddButton(next, "Next");
                       },
                       "Next", 2}),
    [](const ::testing::TestParamInfo<MidRoutingCase>& info) {
        std::string name = info.param.what;
        // GoogleTest allows only letters, digits and underscores in parameter names, so the spaces
        // must go.
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

TEST_F(UiRouting, EqualSortingOrdersGoByTreeOrderNotByWhenTheyWereEnabled) {
    GameObject* second = ui::CreateCanvas(world, "Second");
    AddButton(second, "Second");
    EXPECT_EQ(Tap(), "Second");
    // Re-enabling the first canvas puts it last in the registry but not on top.
    base->SetActive(false);
    base->SetActive(true);
    EXPECT_EQ(Tap(), "Second");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Base", "Second"}));
    // Moved under a root that comes after the other canvas, it is drawn, and hit, last.
    GameObject* holder = world.CreateObject("Holder");
    base->SetParent(holder, false);
    EXPECT_EQ(Tap(), "Base");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Second", "Base"}));
}

// Without overrideSorting, a canvas inside another keeps neither its own order nor its own place
// in the list: the 100 is ignored and it is drawn as part of Base's tree.
TEST_F(UiRouting, ANestedCanvasIsPartOfItsParentUntilItLeavesIt) {
    GameObject* nested = ui::CreateCanvas(world, "Nested", 100);
    nested->SetParent(base, false);
    nested->SetAsFirstSibling();  // below the base button
    AddButton(nested, "Nested");
    EXPECT_EQ(Tap(), "Base");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Base"}));
    // Its own sorting order counts once its parent canvas is switched off or it leaves it.
    base->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Tap(), "Nested");
    base->GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(Tap(), "Base");
    nested->SetParent(nullptr, false);
    EXPECT_EQ(Tap(), "Nested");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Base", "Nested"}));
}

// The orders are 0 for Base, 50 for Banner and 60 for the popup inside Base. The popup can only
// beat Banner if its own 60 counts.
TEST_F(UiRouting, ANestedCanvasThatOverridesSortingIsDrawnHitAndWalkedAtItsOwnOrder) {
    GameObject* banner = ui::CreateCanvas(world, "Banner", 50);
    AddButton(banner, "Banner");
    GameObject* popup = world.CreateObject("PopupRoot", base);
    popup->AddComponent<RectTransform>()->Stretch();
    auto* own = popup->AddComponent<Canvas>();
    own->sortingOrder = 60;
    own->overrideSorting = true;
    AddButton(popup, "Popup");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Base", "Banner", "PopupRoot"}));
    EXPECT_EQ(Tap(), "Popup")
        << "the popup lies above the canvas at 50, not inside its parent at 0";
    std::vector<std::string> walked;
    ui::Walk(world, [&](GameObject* o, int) { walked.push_back(o->name()); });
    EXPECT_EQ(std::count(walked.begin(), walked.end(), "PopupRoot"), 1)
        << "walked once, as its own canvas";
    // Closed, the parent's order rules again.
    popup->SetActive(false);
    EXPECT_EQ(Tap(), "Banner");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Base", "Banner"}));
    popup->SetActive(true);
    // Back at its parent's order of 0 the popup is below Banner, although it is active again.
    own->overrideSorting = false;
    EXPECT_EQ(Tap(), "Banner");
}

TEST_F(UiRouting, SceneLoadsReplaceTheSceneCanvasesAndKeepTheSurvivingOnes) {
    // The fixture's canvas would share the centre with the scene buttons, so it goes first. base
    // dangles from here on and is not used again.
    world.DestroyImmediate(base);
    for (int index : {0, 1}) {
        // index is copied because the builder runs at load time, after the loop variable is gone.
        world.RegisterScene(index, [this, index](World& w) {
            AddButton(ui::CreateCanvas(w, "Scene" + std::to_string(index)),
                      "Scene" + std::to_string(index));
        });
    }
    GameObject* overlay = ui::CreateCanvas(world, "Overlay", 10);
    // 100 units square around (100, 100) is 25 to 75 pixels on both axes at half scale, which puts
    // kCorner inside it and kCentre outside.
    AddButton(overlay, "Overlay", {0, 0}, {100, 100}, {100, 100});
    overlay->DontDestroyOnLoad();
    world.LoadSceneNow(0);
    EXPECT_EQ(Tap(), "Scene0");
    EXPECT_EQ(Tap(kCorner), "Overlay");
    world.LoadScene(1);
    // LoadScene only asks for the change; it takes place during this step, while LoadSceneNow
    // above needs none.
    world.Step(testing::kFrame);
    EXPECT_EQ(Tap(), "Scene1");
    EXPECT_EQ(Tap(kCorner), "Overlay");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Scene1", "Overlay"}));
    EXPECT_EQ(world.canvases().size(), 2u);
}

TEST_F(UiRouting, APressFocusesTheFieldUnderItAndNoOther) {
    GameObject* late = ui::CreateCanvas(world, "Form", 1);
    late->SetActive(false);
    std::vector<InputField*> fields;
    // At 300 units above and below the centre, the fields lie around y = 630 and y = 330, each 50
    // pixels high. The screen centre is between them, over the Base button.
    for (float y : {300.0f, -300.0f}) {
        GameObject* f = ui::CreateElement(world, "Field", late, {0.5f, 0.5f}, {0, y}, {400, 100});
        f->AddComponent<Image>();
        fields.push_back(f->AddComponent<InputField>());
    }
    late->SetActive(true);
    const glm::vec2 first =
        fields[0]->gameObject()->GetComponent<RectTransform>()->ScreenRect().center();
    const glm::vec2 second =
        fields[1]->gameObject()->GetComponent<RectTransform>()->ScreenRect().center();
    Tap(first);
    EXPECT_TRUE(fields[0]->focused);
    EXPECT_FALSE(fields[1]->focused);
    Tap(second);
    EXPECT_FALSE(fields[0]->focused);
    EXPECT_TRUE(fields[1]->focused);
    // A press on something that is not a field takes the focus away from the field that had it.
    EXPECT_EQ(Tap(), "Base");
    EXPECT_FALSE(fields[0]->focused);
    EXPECT_FALSE(fields[1]->focused);
    fields[0]->SetEnabled(false);  // a switched-off field takes no focus
    Tap(first);
    EXPECT_FALSE(fields[0]->focused);
    // Disabling a field also removes it from the world's list, so only the second one remains.
    EXPECT_EQ(world.inputFields().size(), 1u);
}

// The alpha in color is not compared, which is why it is 0 in the table; the test checks alpha
// against the starting 0.5 instead.
struct MarkupCase {
    const char* text;
    const char* shown;
    glm::vec4 color;
};

class ColorMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(ColorMarkup, AWholeTextColourTagColoursTheInnerText) {
    const MarkupCase c = GetParam();
    // The argument goes in and out: a valid tag overwrites red, green and blue, anything else
    // leaves them as they were. The odd starting values make an unwanted write visible.
    glm::vec4 color{0.2f, 0.3f, 0.4f, 0.5f};
    EXPECT_EQ(ui::ApplyColorMarkup(c.text, &color), c.shown);
    EXPECT_NEAR(color.r, c.color.r, 1e-3f);
    EXPECT_NEAR(color.g, c.color.g, 1e-3f);
    EXPECT_NEAR(color.b, c.color.b, 1e-3f);
    EXPECT_FLOAT_EQ(color.a, 0.5f);  // the element's own alpha stays
}

// Hex pairs are divided by 255: 33 is 51 / 255 = 0.2 and 66 is 102 / 255 = 0.4. An unknown colour
// name, a digit that is not hex, an empty inner text or a missing closing tag makes the whole
// string come back as plain text, tags included.
INSTANTIATE_TEST_SUITE_P(
    Texts, ColorMarkup,
    ::testing::Values(
        MarkupCase{"<color=red>00d 00h 00m</color>", "00d 00h 00m", {1, 0, 0, 0}},
        MarkupCase{"<color=#3366FF>x</color>", "x", {0.2f, 0.4f, 1.0f, 0}},
        MarkupCase{"plain 05d", "plain 05d", {0.2f, 0.3f, 0.4f, 0}},
        MarkupCase{"<color=mauve>x</color>", "<color=mauve>x</color>", {0.2f, 0.3f, 0.4f, 0}},
        MarkupCase{"<color=#12345G>x</color>", "<color=#12345G>x</color>", {0.2f, 0.3f, 0.4f, 0}},
        MarkupCase{"<color=red></color>", "<color=red></color>", {0.2f, 0.3f, 0.4f, 0}},
        MarkupCase{"<color=red>open", "<color=red>open", {0.2f, 0.3f, 0.4f, 0}}));

}  // namespace
}  // namespace engine

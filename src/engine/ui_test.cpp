#include "engine/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"

namespace engine {
namespace {

void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max, float tol = 1e-3f) {
    EXPECT_NEAR(r.min.x, min.x, tol);
    EXPECT_NEAR(r.min.y, min.y, tol);
    EXPECT_NEAR(r.max.x, max.x, tol);
    EXPECT_NEAR(r.max.y, max.y, tol);
}

class UiLayout : public ::testing::Test {
protected:
    World world;  // 540 x 960 by default
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
};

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

TEST_P(CanvasMatch, BlendsWidthAndHeightFitInLogSpace) {
    const MatchCase c = GetParam();
    World world;
    world.screen().width = c.width;
    world.screen().height = c.height;
    auto* canvas = ui::CreateCanvas(world, "Canvas")->GetComponent<Canvas>();
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasMatch,
                         ::testing::Values(MatchCase{1080, 1920, 0.5f, 1.0f}, MatchCase{540, 960, 0.0f, 0.5f},
                                           MatchCase{1080, 1080, 0.0f, 1.0f}, MatchCase{1080, 1080, 1.0f, 0.5625f},
                                           MatchCase{1080, 1080, 0.5f, 0.75f}, MatchCase{2160, 1920, 0.5f, 1.41421f}));

struct LayoutCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    glm::vec2 screenMin, screenMax;
};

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

INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455}, {320, 505}},
        LayoutCase{"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -200}, {200, 100}, {270, 355}, {370, 405}},
        LayoutCase{"top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {10, 920}, {60, 945}},
        LayoutCase{"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}, {485, 5}, {535, 55}},
        LayoutCase{"pivot off the anchor", {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0, -400}, {600, 200}, {120, 760}, {420, 860}},
        LayoutCase{"full width bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 160}, {0, 880}, {540, 960}},
        LayoutCase{"stretch with size delta", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {25, 50}, {515, 910}}));

TEST_F(UiLayout, StretchWithInsets) {
    GameObject* go = world.CreateObject("panel", canvas);
    auto* rt = go->AddComponent<RectTransform>();
    rt->Stretch(10, 20, 30, 40);
    ExpectRect(rt->ScreenRect(), {5, 10}, {525, 940});
    EXPECT_FLOAT_EQ(rt->LocalRect().size().x, 1040);
    EXPECT_FLOAT_EQ(rt->LocalRect().size().y, 1860);
}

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
    fill->AddComponent<RectTransform>()->Stretch();
    ExpectRect(fill->GetComponent<RectTransform>()->ScreenRect(), {220, 430}, {320, 530});
}

TEST_F(UiLayout, ElementScaleShrinksAroundItsPivot) {
    GameObject* go = ui::CreateElement(world, "Pop", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* rt = go->GetComponent<RectTransform>();
    rt->pivot = {0, 0};
    go->SetLocalScale(0.5f);
    ExpectRect(rt->ScreenRect(), {270, 480}, {320, 530});
}

class UiHits : public UiLayout {
protected:
    Image* Panel(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        return ui::CreateElement(world, name, parent, {0.5f, 0.5f}, pos, size)->AddComponent<Image>();
    }
    std::string HitName(glm::vec2 p) {
        Graphic* g = ui::HitTest(world, p);
        return g ? g->gameObject()->name() : "";
    }
};

TEST_F(UiHits, LaterSiblingsAndChildrenAreOnTop) {
    Image* back = Panel("Back", canvas, {0, 0}, {600, 600});
    Panel("Front", canvas, {0, 0}, {400, 400});
    Panel("Child", back->gameObject(), {0, 0}, {100, 100});
    EXPECT_EQ(HitName({270, 480}), "Front");  // over the back panel's child
    EXPECT_EQ(HitName({270 + 140, 480}), "Back");
    EXPECT_EQ(HitName({5, 5}), "");
    back->gameObject()->SetAsLastSibling();
    EXPECT_EQ(HitName({270, 480}), "Child");
}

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
    std::vector<Canvas*> order = ui::CanvasesInOrder(world);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->gameObject(), popups);
    EXPECT_EQ(order[1]->gameObject(), canvas);  // same order as Hud, created first
    EXPECT_EQ(order[2]->gameObject(), hud);
}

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

TEST_F(UiHits, GroupNotBlockingRaycastsLetsHitsThroughToWhatIsBelow) {
    Panel("Below", canvas, {0, 0}, {400, 400});
    GameObject* overlay = ui::CreateElement(world, "Overlay", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    overlay->AddComponent<Image>();
    Panel("Inner", overlay, {0, 0}, {100, 100});
    auto* group = overlay->AddComponent<CanvasGroup>();
    EXPECT_EQ(HitName({270, 480}), "Inner");
    group->blocksRaycasts = false;
    EXPECT_EQ(HitName({270, 480}), "Below");
    EXPECT_EQ(HitName({270 + 80, 480}), "Below");
}

TEST_F(UiHits, ScrollViewClipsItsContent) {
    GameObject* view = ui::CreateElement(world, "View", canvas, {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = ui::CreateElement(world, "Content", view, {0.5f, 0.5f}, {0, 0}, {400, 2000});
    scroll->content = content;
    Panel("Row", content, {0, 500}, {400, 100});   // above the visible window
    Panel("Visible", content, {0, 0}, {400, 100});
    EXPECT_EQ(HitName({270, 480}), "Visible");
    EXPECT_EQ(HitName({270, 480 + 250}), "");
}

TEST_F(UiHits, ButtonAtFindsTheButtonAboveTheHitGraphic) {
    GameObject* b = ui::CreateElement(world, "ButtonPlay", canvas, {0.5f, 0.5f}, {0, 0}, {300, 120});
    auto* button = b->AddComponent<Button>();
    Panel("Icon", b, {0, 0}, {60, 60});
    EXPECT_EQ(ui::ButtonAt(world, {270, 480}), button);
    EXPECT_EQ(ui::ButtonAt(world, {270 + 60, 480}), nullptr);  // the button itself has no graphic
}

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
    auto* button = ui::CreateElement(world, "B", canvas, {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Button>();
    std::vector<int> calls;
    button->AddListener([&] { calls.push_back(1); });
    button->AddListener([&] {
        calls.push_back(2);
        button->AddListener([&] { calls.push_back(3); });
    });
    button->Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    button->RemoveAllListeners();
    button->Click();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(UiHits, EffectiveAlphaMultipliesGroups) {
    GameObject* popup = ui::CreateElement(world, "Popup", canvas, {0.5f, 0.5f}, {0, 0}, {600, 600});
    popup->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* image = Panel("Img", popup, {0, 0}, {10, 10});
    image->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    image->color.a = 0.8f;
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.2f);
}

TEST_F(UiHits, WalkVisitsActiveElementsParentsFirstInDrawingOrder) {
    GameObject* a = Panel("A", canvas, {0, 0}, {10, 10})->gameObject();
    Panel("A1", a, {0, 0}, {10, 10});
    Panel("Hidden", canvas, {0, 0}, {10, 10})->gameObject()->SetActive(false);
    ui::CreateCanvas(world, "Top", 5);
    std::vector<std::string> seen;
    ui::Walk(world, [&](GameObject* o, int depth) { seen.push_back(std::to_string(depth) + o->name()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"0Canvas", "1A", "2A1", "0Top"}));
}

}  // namespace
}  // namespace engine

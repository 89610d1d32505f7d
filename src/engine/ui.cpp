#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/world.h"

namespace engine {

void Canvas::OnEnable() { world().RegisterCanvas(this); }
void Canvas::OnDisable() { world().UnregisterCanvas(this); }

float Canvas::ScaleFactor() const {
    const Screen& s = gameObject()->world().screen();
    float lw = std::log2(static_cast<float>(s.width) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(s.height) / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

glm::vec2 Canvas::Size() const {
    const Screen& s = gameObject()->world().screen();
    return glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / ScaleFactor();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

RectTransform::Placement RectTransform::Place() const {
    GameObject* go = gameObject();
    if (auto* canvas = go->GetComponent<Canvas>()) {
        glm::vec2 size = canvas->Size();
        return {{0, 0}, glm::vec2(canvas->ScaleFactor()), {{0, 0}, size}};
    }
    Placement parent{{0, 0}, {1, 1}, {{0, 0}, {0, 0}}};
    if (go->parent()) {
        if (auto* prt = go->parent()->GetComponent<RectTransform>()) parent = prt->Place();
    }
    glm::vec2 psize = parent.local.size();
    glm::vec2 aMin = parent.local.min + psize * anchorMin;
    glm::vec2 aMax = parent.local.min + psize * anchorMax;
    glm::vec2 size = (aMax - aMin) + sizeDelta;
    glm::vec2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
    glm::vec2 scale = parent.scale * glm::vec2(go->localScale());
    glm::vec2 origin = parent.origin + parent.scale * pivotPoint;
    return {origin, scale, {-size * pivot, size * (glm::vec2(1.0f) - pivot)}};
}

Rect RectTransform::LocalRect() const { return Place().local; }

Rect RectTransform::ScreenRect() const {
    Placement p = Place();
    glm::vec2 a = p.origin + p.scale * p.local.min;
    glm::vec2 b = p.origin + p.scale * p.local.max;
    return {glm::min(a, b), glm::max(a, b)};
}

glm::vec2 RectTransform::ScreenPivot() const { return Place().origin; }
glm::vec2 RectTransform::ScreenScale() const { return Place().scale; }

float Graphic::EffectiveAlpha() const {
    float a = color.a;
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>()) a *= g->alpha;
    }
    return a;
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void Button::Click() {
    auto listeners = onClick_;
    for (auto& fn : listeners) fn();
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    }
    return true;
}

void InputField::OnEnable() { world().RegisterInputField(this); }
void InputField::OnDisable() { world().UnregisterInputField(this); }

void InputField::Update() {
    if (!focused) return;
    const std::string& typed = world().input().typedText();
    if (typed.empty()) return;
    for (char c : typed) {
        if (c == '\b') {
            if (!text.empty()) text.pop_back();
        } else if (c == '\n' || c == '\r') {
            focused = false;
            if (onEndEdit) onEndEdit(text);
        } else {
            text.push_back(c);
        }
    }
    if (textComponent) textComponent->text = DisplayText();
}

void InputField::SetText(std::string value) {
    text = std::move(value);
    if (textComponent) textComponent->text = DisplayText();
}

std::string InputField::DisplayText() const {
    return isPassword ? std::string(text.size(), '*') : text;
}

namespace ui {

namespace {
// Sibling indices from the root down: ordering these lexicographically is the order of a
// depth-first walk of the tree.
std::vector<int> TreePosition(const GameObject* o) {
    std::vector<int> path;
    for (; o; o = o->parent()) path.push_back(o->siblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

bool UnderEnabledCanvas(const GameObject* o) {
    for (const GameObject* a = o->parent(); a; a = a->parent()) {
        if (auto* c = a->GetComponent<Canvas>(); c && c->enabled()) return true;
    }
    return false;
}
}  // namespace

std::vector<Canvas*> CanvasesInOrder(World& world) {
    // The registry holds canvases in the order they were enabled; ties of sorting order go by
    // tree order instead, so re-enabling a canvas does not lift it above its peers.
    std::vector<std::pair<std::pair<int, std::vector<int>>, Canvas*>> keyed;
    for (Canvas* c : world.canvases()) {
        if (UnderEnabledCanvas(c->gameObject())) continue;
        keyed.push_back({{c->sortingOrder, TreePosition(c->gameObject())}, c});
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> canvases;
    canvases.reserve(keyed.size());
    for (const auto& [key, c] : keyed) canvases.push_back(c);
    return canvases;
}

namespace {
void WalkObject(GameObject* o, int depth, const std::function<void(GameObject*, int)>& visit) {
    if (!o->activeSelf() || o->destroyed()) return;
    visit(o, depth);
    for (auto* c : o->children()) WalkObject(c, depth + 1, visit);
}

bool BlocksRaycasts(GameObject* o) {
    for (; o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->blocksRaycasts) return false;
    }
    return true;
}

bool InsideClips(GameObject* o, glm::vec2 p) {
    for (GameObject* a = o->parent(); a; a = a->parent()) {
        if (a->GetComponent<ScrollRect>()) {
            if (auto* rt = a->GetComponent<RectTransform>(); rt && !rt->ScreenRect().Contains(p)) return false;
        }
    }
    return true;
}
}  // namespace

void Walk(World& world, const std::function<void(GameObject*, int depth)>& visit) {
    for (Canvas* c : CanvasesInOrder(world)) {
        if (c->gameObject()->activeInHierarchy()) WalkObject(c->gameObject(), 0, visit);
    }
}

Graphic* HitTest(World& world, glm::vec2 screen) {
    Graphic* top = nullptr;
    Walk(world, [&](GameObject* o, int) {
        for (auto& comp : o->components()) {
            Graphic* g = comp->AsGraphic();
            if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
            auto* rt = g->rectTransform();
            if (!rt || !rt->ScreenRect().Contains(screen)) continue;
            if (!BlocksRaycasts(o) || !InsideClips(o, screen)) continue;
            top = g;
        }
    });
    return top;
}

Button* ButtonAt(World& world, glm::vec2 screen) {
    Graphic* g = HitTest(world, screen);
    return g ? g->gameObject()->GetComponentInParent<Button>() : nullptr;
}

void InstallPointerRouting(World& world) {
    struct State {
        Button* pressed = nullptr;
        GameObject* pressedObject = nullptr;
    };
    auto state = std::make_shared<State>();
    world.SetUiPointerHandler([&world, state](const PointerEvent& e) {
        if (e.type == PointerEvent::Type::Down) {
            Graphic* hit = HitTest(world, e.position);
            state->pressed = hit ? hit->gameObject()->GetComponentInParent<Button>() : nullptr;
            state->pressedObject = state->pressed ? state->pressed->gameObject() : nullptr;
            InputField* target = hit ? hit->gameObject()->GetComponentInParent<InputField>() : nullptr;
            for (InputField* field : world.inputFields()) field->focused = field == target;
            return hit != nullptr;
        }
        if (e.type == PointerEvent::Type::Up) {
            Button* b = ButtonAt(world, e.position);
            // The pressed button may have been destroyed meanwhile; compare before touching it.
            if (b && b == state->pressed && b->IsInteractable()) b->Click();
            state->pressed = nullptr;
            state->pressedObject = nullptr;
        }
        return true;
    });
}

GameObject* CreateCanvas(World& world, std::string name, int sortingOrder) {
    GameObject* go = world.CreateObject(std::move(name));
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    return go;
}

GameObject* CreateElement(World& world, std::string name, GameObject* parent, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size) {
    GameObject* go = world.CreateObject(std::move(name), parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchor(anchor);
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

}  // namespace ui
}  // namespace engine

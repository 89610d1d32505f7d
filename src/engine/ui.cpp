/*
 * Works out where UI elements lie on the screen, which graphic is under a point, and what a press
 * there does. Layout goes from parent to child: a canvas covers the screen's frame, and each
 * rectangle is placed from its parent's placement. Canvases, graphics and input fields are listed
 * with the world while enabled, and hit-testing starts from the list of graphics, then ranks the
 * candidates by canvas, tree place and component. Pointer routing keeps one state from press to
 * release, so that a press ends either as a click or as a drag of a scroll view.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "engine/world.h"

namespace engine {
namespace {

// GetComponent<T>() through the component's own answer instead of a dynamic_cast per component:
// the walk and the layout ask it of every element, every time.
template <class T, T* (Behaviour::*As)()>
T* Find(const GameObject* o) {
    // The call through the member pointer is still virtual, so each component answers for its own
    // type. The first match in component order wins, and one already destroyed is passed over.
    for (const auto& c : o->components()) {
        if (T* t = (c.get()->*As)(); t && !c->destroyed()) return t;
    }
    return nullptr;
}

Canvas* CanvasOn(const GameObject* o) {
    return Find<Canvas, &Behaviour::AsCanvas>(o);
}
RectTransform* RectOn(const GameObject* o) {
    return Find<RectTransform, &Behaviour::AsRectTransform>(o);
}

}  // namespace

void Canvas::OnEnable() {
    world().RegisterCanvas(this);
}
void Canvas::OnDisable() {
    world().UnregisterCanvas(this);
}

float Canvas::ScaleFactor() const {
    // A canvas inside another scales as the outermost one does, so its layout matches.
    for (const GameObject* a = gameObject()->parent(); a; a = a->parent()) {
        if (auto* outer = CanvasOn(a)) return outer->ScaleFactor();
    }
    const glm::vec4 frame = gameObject()->world().screen().Frame();
    // Blending the logarithms blends the two ratios by multiplication, so twice too wide and twice
    // too narrow cancel out. A 2160 by 1920 frame against 1080 by 1920 has logs 1 and 0: match 0
    // gives a scale of 2, match 1 gives 1, and 0.5 gives about 1.41. All four lengths must be
    // positive.
    float lw = std::log2(frame.z / referenceResolution.x);
    float lh = std::log2(frame.w / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

// A 540 by 960 frame with a 1080 by 1920 reference has a scale of 0.5, so the canvas still
// measures 1080 by 1920 units.
glm::vec2 Canvas::Size() const {
    const glm::vec4 frame = gameObject()->world().screen().Frame();
    return glm::vec2(frame.z, frame.w) / ScaleFactor();
}

// With the anchors at the parent's corners, sizeDelta is added to the parent's full size, so
// insets make it negative. In a parent 200 wide, left 10 and right 30 give a width of 160 and move
// the centre by -10, so the element spans 10 to 170.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

// Finds the placement by first placing the parent, up to the nearest canvas. With a memo, each
// placement is stored once and reused, which holds only as long as no layout value changes during
// the memo's life.
RectTransform::Placement RectTransform::Place(PlacementMemo* memo) const {
    if (memo) {
        // From the back: a walk asks for an element's parent just after the parent itself.
        for (auto it = memo->known_.rbegin(); it != memo->known_.rend(); ++it) {
            if (it->first == this) return it->second;
        }
    }
    GameObject* go = gameObject();
    // An object with a canvas covers the frame whatever its own anchors, size or local scale say.
    // This is also where the climb ends, even for a canvas inside another.
    if (auto* canvas = CanvasOn(go)) {
        const glm::vec4 frame = go->world().screen().Frame();
        const Placement p{
            {frame.x, frame.y}, glm::vec2(canvas->ScaleFactor()), {{0, 0}, canvas->Size()}};
        if (memo) memo->known_.emplace_back(this, p);
        return p;
    }
    // Used when there is no parent or the parent has no RectTransform: an empty rectangle at the
    // screen's origin with one pixel per unit. Ancestors further up are then not consulted.
    Placement parent{{0, 0}, {1, 1}, {{0, 0}, {0, 0}}};
    if (go->parent()) {
        if (auto* prt = RectOn(go->parent())) parent = prt->Place(memo);
    }
    glm::vec2 psize = parent.local.size();
    // The parent's rectangle is measured from the parent's pivot, and so are the anchor points. In
    // a canvas 1080 wide, both anchors at 0.5 give 540.
    glm::vec2 aMin = parent.local.min + psize * anchorMin;
    glm::vec2 aMax = parent.local.min + psize * anchorMax;
    glm::vec2 size = (aMax - aMin) + sizeDelta;
    // The pivot is a fraction of the span between the anchors, moved by anchoredPosition. With
    // equal anchors the span is zero and the position counts from the anchor point itself.
    glm::vec2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
    glm::vec2 scale = parent.scale * glm::vec2(go->localScale());
    // The parent's scale is used here, not the element's own, so scaling an element grows it
    // around its pivot without moving it.
    glm::vec2 origin = parent.origin + parent.scale * pivotPoint;
    const Placement p{origin, scale, {-size * pivot, size * (glm::vec2(1.0f) - pivot)}};
    if (memo) memo->known_.emplace_back(this, p);
    return p;
}

Rect RectTransform::LocalRect() const {
    return Place().local;
}

Rect RectTransform::ScreenRect() const {
    return ScreenRectOf(Place());
}

Rect RectTransform::ScreenRect(PlacementMemo& memo) const {
    return ScreenRectOf(Place(&memo));
}

Rect RectTransform::ScreenRectOf(const Placement& p) const {
    glm::vec2 a = p.origin + p.scale * p.local.min;
    glm::vec2 b = p.origin + p.scale * p.local.max;
    // A negative scale swaps the corners, so they are sorted again to keep min below max.
    Rect r{glm::min(a, b), glm::max(a, b)};
    if (!bleed) return r;
    const Screen& screen = gameObject()->world().screen();
    const glm::vec4 f = screen.Frame();
    // Layout rounding may leave an edge slightly off the frame's border, so half a pixel still
    // counts as on it. With a frame starting at x 100, a left edge at 100.2 reaches out to 0,
    // while one at 300 stays. Each side is tested alone and can only move outwards.
    constexpr float kOnEdge = 0.5f;  // pixels
    if (std::abs(r.min.x - f.x) < kOnEdge) r.min.x = std::min(r.min.x, 0.0f);
    if (std::abs(r.min.y - f.y) < kOnEdge) r.min.y = std::min(r.min.y, 0.0f);
    if (std::abs(r.max.x - (f.x + f.z)) < kOnEdge)
        r.max.x = std::max(r.max.x, static_cast<float>(screen.width));
    if (std::abs(r.max.y - (f.y + f.w)) < kOnEdge)
        r.max.y = std::max(r.max.y, static_cast<float>(screen.height));
    return r;
}

glm::vec2 RectTransform::ScreenPivot() const {
    return Place().origin;
}
glm::vec2 RectTransform::ScreenScale() const {
    return Place().scale;
}

void Graphic::OnEnable() {
    // Read before registering: the list's length at that moment is the index this graphic is about
    // to take.
    listedAt_ = world().graphics().size();
    world().RegisterGraphic(this);
}
void Graphic::OnDisable() {
    // Removal hands back the graphic that was moved into the freed place, if there was one. It
    // must learn its new index, or its own removal later would look in the wrong place.
    if (Graphic* moved = world().UnregisterGraphicAt(listedAt_, this)) moved->listedAt_ = listedAt_;
}

// Starts at the graphic's own object, so a group beside the graphic fades it too.
float Graphic::EffectiveAlpha() const {
    float a = color.a;
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>()) a *= g->alpha;
    }
    return a;
}

RectTransform* Graphic::rectTransform() const {
    return RectOn(gameObject());
}

void Button::Click() {
    // Runs from a copy, because a listener may add to or clear the list while it is being walked.
    // Listeners cleared during a click therefore still run this once.
    auto listeners = onClick_;
    for (auto& fn : listeners) fn();
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // One group that is not interactable, here or anywhere above, is enough to switch the button
    // off, and a group nearer to it can't switch it on again.
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    }
    return true;
}

void InputField::OnEnable() {
    world().RegisterInputField(this);
}
void InputField::OnDisable() {
    world().UnregisterInputField(this);
}

void InputField::Update() {
    if (!focused) return;
    const std::string& typed = world().input().typedText();
    if (typed.empty()) return;
    // Characters are applied in the order typed, so a, b, backspace, c leaves ac. A backspace on
    // an empty text does nothing.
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
    // Shown once, after all the characters. Reading the text afresh here means that a change made
    // by onEndEdit is shown too.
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
    // The root's index comes first: the second child of the first root's third child gives 0, 2,
    // 1. A parent's path is the beginning of its children's paths and so sorts before them.
    std::vector<int> path;
    for (; o; o = o->parent()) path.push_back(o->siblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

bool UnderEnabledCanvas(const GameObject* o) {
    // Starts at the parent, so a canvas does not count as being under itself.
    for (const GameObject* a = o->parent(); a; a = a->parent()) {
        if (auto* c = CanvasOn(a); c && c->enabled()) return true;
    }
    return false;
}
}  // namespace

bool StartsOwnCanvas(const GameObject* o) {
    auto* c = CanvasOn(o);
    return c && c->enabled() && c->overrideSorting;
}

// Picks the canvases that a walk starts from, then orders them in two passes: by sorting order,
// then by tree place within each run of equal orders.
std::vector<Canvas*> CanvasesInOrder(World& world) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.canvases()) {
        if (!c->overrideSorting && UnderEnabledCanvas(c->gameObject())) continue;
        canvases.push_back(c);
    }
    // The registry holds canvases in the order they were enabled; ties of sorting order go by
    // tree order instead, so re-enabling a canvas does not lift it above its peers. Only ties
    // need their places in the tree, and they are few.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    // Each round handles one run of equal orders. Orders 0, 0, 5 make a run of two, which is
    // sorted by tree place, and a run of one, which is left alone.
    for (auto first = canvases.begin(); first != canvases.end();) {
        auto last = std::find_if(first, canvases.end(), [&](const Canvas* c) {
            return c->sortingOrder != (*first)->sortingOrder;
        });
        if (last - first > 1) {
            std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
            for (auto it = first; it != last; ++it)
                keyed.emplace_back(TreePosition((*it)->gameObject()), *it);
            std::sort(keyed.begin(), keyed.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            // The run's pointers were all copied into keyed, so they can be written back over the
            // run in their new order.
            for (const auto& [position, c] : keyed) *first++ = c;
        }
        first = last;
    }
    return canvases;
}

namespace {
// The objects that start a canvas of their own (an enabled canvas that sorts itself): a walk
// does not go into them, and they are few, so the walk asks this list rather than each
// child's components.
using OwnCanvasRoots = std::vector<const GameObject*>;

OwnCanvasRoots OwnCanvasRootsOf(World& world) {
    OwnCanvasRoots roots;
    // Canvases leave this list when disabled, so only overrideSorting remains to be asked.
    for (const Canvas* c : world.canvases()) {
        if (c->overrideSorting) roots.push_back(c->gameObject());
    }
    return roots;
}

template <class Visit>
void WalkObject(GameObject* o, int depth, const OwnCanvasRoots& own, Visit& visit) {
    // Stopping here leaves out the whole subtree, not just this object.
    if (!o->activeSelf() || o->destroyed()) return;
    visit(o, depth);
    for (auto* c : o->children()) {
        // The list is checked for children only, so a walk can still start at one of these objects
        // when its own canvas has its turn.
        if (std::find(own.begin(), own.end(), c) == own.end()) WalkObject(c, depth + 1, own, visit);
    }
}

template <class Visit>
void WalkCanvases(World& world, Visit& visit) {
    const OwnCanvasRoots own = OwnCanvasRootsOf(world);
    for (Canvas* c : CanvasesInOrder(world)) {
        // WalkObject looks at each object's own switch alone, so a canvas below an inactive
        // ancestor has to be ruled out here.
        if (c->gameObject()->activeInHierarchy()) WalkObject(c->gameObject(), 0, own, visit);
    }
}

bool BlocksRaycasts(GameObject* o) {
    for (; o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->blocksRaycasts) return false;
    }
    return true;
}

bool InsideClips(GameObject* o, glm::vec2 p) {
    // Starts at the parent, so a scroll view doesn't clip a graphic on its own object. With nested
    // views the point must lie inside every one of them.
    for (GameObject* a = o->parent(); a; a = a->parent()) {
        if (a->GetComponent<ScrollRect>()) {
            if (auto* rt = a->GetComponent<RectTransform>(); rt && !rt->ScreenRect().Contains(p))
                return false;
        }
    }
    return true;
}
}  // namespace

void Walk(World& world, const std::function<void(GameObject*, int depth)>& visit) {
    WalkCanvases(world, visit);
}

namespace {
// Where a walk of the canvases meets a graphic: the place of the canvas walk it is part of, its
// object's place in the tree, then its place among the object's components. Larger is later,
// and the graphic met last is drawn on top.
struct WalkPlace {
    int canvas = -1;
    std::vector<int> tree;
    std::size_t component = 0;
    // The canvas has to be compared first: a popup that sorts itself may sit early in the tree and
    // still be drawn over everything in an earlier canvas.
    bool operator<(const WalkPlace& o) const {
        if (canvas != o.canvas) return canvas < o.canvas;
        if (tree != o.tree) return tree < o.tree;
        return component < o.component;
    }
};

// The walk of `order` that reaches `o`: the nearest object up the tree (itself included) that a
// walk starts from. -1 when none does, or an object on the way is going.
int CanvasWalkOf(const GameObject* o, const std::vector<Canvas*>& order) {
    for (const GameObject* a = o; a; a = a->parent()) {
        if (a->destroyed()) return -1;
        int found = -1;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The search runs on to the end, so if an object holds two of these canvases, the one
            // walked later counts. A nested canvas that doesn't sort itself isn't in the order,
            // and the climb goes past it to the outer one.
            if (order[i]->gameObject() == a) found = static_cast<int>(i);
        }
        if (found >= 0) return found;
    }
    return -1;
}
}  // namespace

Graphic* HitTest(World& world, glm::vec2 screen) {
    // Only what is active and enabled can be hit, and the world lists those: the few under the
    // point are then put in the order a walk of the canvases would meet them, without the walk.
    Graphic* top = nullptr;
    WalkPlace topPlace;
    std::vector<Canvas*> order;
    bool ordered = false;
    // Lives for this one call, during which the layout stands still, so graphics under the same
    // parents share their placements.
    RectTransform::PlacementMemo memo;
    for (Graphic* g : world.graphics()) {
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        auto* rt = g->rectTransform();
        if (!rt || !rt->ScreenRect(memo).Contains(screen)) continue;
        GameObject* o = g->gameObject();
        if (!BlocksRaycasts(o) || !InsideClips(o, screen)) continue;
        // The canvas order is worked out at most once, and only when a graphic has passed the
        // cheaper tests. A point over empty space never pays for it.
        if (!ordered) {
            order = CanvasesInOrder(world);
            ordered = true;
        }
        WalkPlace place;
        place.canvas = CanvasWalkOf(o, order);
        if (place.canvas < 0 ||
            !order[static_cast<std::size_t>(place.canvas)]->gameObject()->activeInHierarchy())
            continue;
        place.tree = TreePosition(o);
        const auto& components = o->components();
        // The component's index decides between two graphics on one object: the later one is on
        // top.
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (components[i].get() == g) place.component = i;
        }
        // On the same canvas, a child at 0, 2, 1 beats its parent at 0, 2, just as it is drawn
        // over it.
        if (!top || topPlace < place) {
            top = g;
            topPlace = std::move(place);
        }
    }
    return top;
}

Button* ButtonAt(World& world, glm::vec2 screen) {
    // Only the topmost graphic is asked, so a panel lying over a button hides it from the press,
    // even though the panel leads to no button.
    Graphic* g = HitTest(world, screen);
    return g ? g->gameObject()->GetComponentInParent<Button>() : nullptr;
}

void InstallPointerRouting(World& world) {
    // What is remembered between press and release, shared by all copies of the handler. The
    // button pointer may outlive its button, so the life token is checked before a later event
    // follows it.
    struct State {
        Button* pressed = nullptr;
        GameObject* pressedObject = nullptr;
        ScrollRect* scroll = nullptr;  // the view under the press, dragged once it travels
        glm::vec2 pressAt{0.0f};
        bool scrolling = false;
        std::weak_ptr<const char> pressedLife;
    };
    auto state = std::make_shared<State>();
    world.SetUiPointerHandler([&world, state](const PointerEvent& e) {
        // The view may have gone away during the press.
        if (state->scroll && !ScrollRect::IsLive(state->scroll)) {
            state->scroll = nullptr;
            state->scrolling = false;
        }
        if (e.type == PointerEvent::Type::Down) {
            Graphic* hit = HitTest(world, e.position);
            state->pressed = hit ? hit->gameObject()->GetComponentInParent<Button>() : nullptr;
            state->pressedObject = state->pressed ? state->pressed->gameObject() : nullptr;
            state->scroll = hit ? hit->gameObject()->GetComponentInParent<ScrollRect>() : nullptr;
            state->scrolling = false;
            state->pressAt = e.position;
            state->pressedLife =
                state->pressed ? state->pressed->LifeToken() : std::weak_ptr<const char>();
            if (state->pressed && state->pressed->onPointerDown &&
                state->pressed->IsInteractable()) {
                state->pressed->onPointerDown();
            }
            InputField* target =
                hit ? hit->gameObject()->GetComponentInParent<InputField>() : nullptr;
            // At most the pressed field keeps the focus. A press anywhere else leaves target null
            // and takes the focus from all of them.
            for (InputField* field : world.inputFields()) field->focused = field == target;
            return hit != nullptr;
        }
        if (e.type == PointerEvent::Type::Move) {
            if (state->scroll && !state->scrolling && state->scroll->vertical &&
                glm::length(e.position - state->pressAt) > ScrollRect::kDragThreshold) {
                state->scrolling = true;
                // A drag is not a tap, and a held button lets go.
                if (state->pressed && !state->pressedLife.expired() && state->pressed->onPointerUp)
                    state->pressed->onPointerUp();
                // Forgetting the button matters if the view goes away in mid-drag: scrolling is
                // then switched off and the release takes the button path, where it must neither
                // click nor let go a second time.
                state->pressed = nullptr;
                state->pressedLife.reset();
                state->pressedObject = nullptr;
                // The drag begins at the press point, not at the present one, and this same event
                // then goes on to Drag with the present position.
                state->scroll->BeginDrag(state->pressAt);
            }
            if (state->scrolling) state->scroll->Drag(e.position);
            return true;
        }
        if (e.type == PointerEvent::Type::Up) {
            if (state->scrolling) {
                state->scroll->EndDrag(e.position);
            } else {
                // A click needs the release to be over the button that was pressed. An equal
                // address alone doesn't prove that, since a new button may occupy a destroyed
                // one's memory, so the life token is asked as well.
                Button* b = ButtonAt(world, e.position);
                // The pressed button may have been destroyed meanwhile; compare before touching it.
                if (b && b == state->pressed && !state->pressedLife.expired() &&
                    b->IsInteractable())
                    b->Click();
                // The token is asked again because a click listener may have destroyed the button.
                if (state->pressed && !state->pressedLife.expired() && state->pressed->onPointerUp)
                    state->pressed->onPointerUp();
            }
            state->pressed = nullptr;
            state->pressedLife.reset();
            state->pressedObject = nullptr;
            state->scroll = nullptr;
            state->scrolling = false;
        }
        return true;
    });
}

std::string ApplyColorMarkup(const std::string& text, glm::vec4* color) {
    static constexpr std::string_view kOpen = "<color=";
    static constexpr std::string_view kClose = "</color>";
    // The least length covers both tags and the closing bracket, so the tags can't overlap and the
    // subtractions below can't wrap around.
    if (text.size() < kOpen.size() + kClose.size() + 1 ||
        text.compare(0, kOpen.size(), kOpen) != 0 ||
        text.compare(text.size() - kClose.size(), kClose.size(), kClose) != 0) {
        return text;
    }
    const std::size_t end = text.find('>', kOpen.size());
    // Turns down an empty inner text, and a bracket found only in the closing tag. For red around
    // Hi the text has 21 characters and the bracket is at 10, so the inner text starts at 11 and
    // is 2 long.
    if (end == std::string::npos || end + 1 >= text.size() - kClose.size()) return text;
    const std::string name = text.substr(kOpen.size(), end - kOpen.size());
    glm::vec3 rgb{0.0f};
    static const std::pair<const char*, glm::vec3> kNamed[] = {
        {"red", {1, 0, 0}},        {"green", {0, 0.5f, 0}}, {"blue", {0, 0, 1}},
        {"white", {1, 1, 1}},      {"black", {0, 0, 0}},    {"yellow", {1, 0.92f, 0.016f}},
        {"orange", {1, 0.65f, 0}},
    };
    bool known = false;
    for (const auto& [n, c] : kNamed) {
        if (name == n) {
            rgb = c;
            known = true;
        }
    }
    // Takes exactly six hex digits in either case. The digits are gathered into one number and
    // split by bytes: ff8800 gives 255, 136 and 0, or about 1, 0.53 and 0.
    if (!known && name.size() == 7 && name[0] == '#') {
        unsigned value = 0;
        known = true;
        for (std::size_t i = 1; i < 7 && known; ++i) {
            const char c = name[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) known = false;
            value = value * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
        }
        rgb = {((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
               (value & 0xFF) / 255.0f};
    }
    // An unknown colour leaves the text with its tags and *color as it was.
    if (!known) return text;
    // The caller's alpha is kept, and a null pointer just strips the tags.
    if (color) *color = glm::vec4(rgb, color->a);
    return text.substr(end + 1, text.size() - kClose.size() - end - 1);
}

GameObject* CreateCanvas(World& world, std::string name, int sortingOrder) {
    GameObject* go = world.CreateObject(std::move(name));
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    auto* rt = go->AddComponent<RectTransform>();
    // Place returns at the canvas before it reads anchors or pivot, so these values don't affect
    // the layout.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    return go;
}

GameObject* CreateElement(World& world, std::string name, GameObject* parent, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size) {
    GameObject* go = world.CreateObject(std::move(name), parent);
    auto* rt = go->AddComponent<RectTransform>();
    // Both anchors are the same point, so sizeDelta is the element's full size and the position
    // runs from that point to the pivot, which is the centre by default.
    rt->SetAnchor(anchor);
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

}  // namespace ui
}  // namespace engine

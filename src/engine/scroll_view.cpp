/*
 * Moves a content rect vertically by finger, by coasting speed or by direct calls, and keeps a
 * small pool of row objects bound to the data indexes around the visible range. The content's
 * anchored Y is the single store of the offset: drags, coasting and SetOffset write it clamped,
 * while Update pulls back values that other code wrote past an end. Notify compares it with the
 * last reported value and runs the listeners on a difference. RecyclingList registers its Layout
 * as such a listener and also runs it each Update, which picks up a changed item count.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

// The addresses serve only as keys and are not dereferenced, so IsLive can look up a pointer whose
// object may be gone.
std::unordered_set<const ScrollRect*>& LiveScrolls() {
    static std::unordered_set<const ScrollRect*> live;
    return live;
}

// Below this speed (units per second) coasting stops.
constexpr float kRestSpeed = 1.0f;

}  // namespace

void ScrollRect::Awake() {
    LiveScrolls().insert(this);
}

// Clearing the drag makes later Drag and EndDrag calls return early, and clearing the speed keeps
// the list from coasting on when enabled again.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = 0.0f;
}

void ScrollRect::OnDestroy() {
    LiveScrolls().erase(this);
}

bool ScrollRect::IsLive(const ScrollRect* scroll) {
    return LiveScrolls().count(scroll) != 0;
}

RectTransform* ScrollRect::ContentRect() const {
    return content ? content->GetComponent<RectTransform>() : nullptr;
}

float ScrollRect::PixelsPerUnit() const {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    // Drag divides by this, so a missing rect or a scale that is not positive falls back to 1. At
    // a scale of 0.5, 150 pixels become 300 units.
    const float s = rt ? rt->ScreenScale().y : 1.0f;
    return s > 0.0f ? s : 1.0f;
}

float ScrollRect::ViewHeight() const {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    return rt ? rt->LocalRect().size().y : 0.0f;
}

float ScrollRect::ContentHeight() const {
    RectTransform* c = ContentRect();
    return c ? c->LocalRect().size().y : 0.0f;
}

float ScrollRect::MaxOffset() const {
    // Content shorter than the view gives 0 rather than a negative value, which also keeps the
    // bounds passed to std::clamp in order.
    return std::max(0.0f, ContentHeight() - ViewHeight());
}

float ScrollRect::ClampOffset(float offset) const {
    // std::clamp would pass NaN through, and it would then stick in the content's position.
    if (!std::isfinite(offset)) return 0.0f;
    return std::clamp(offset, 0.0f, MaxOffset());
}

float ScrollRect::Offset() const {
    RectTransform* c = ContentRect();
    return c ? c->anchoredPosition.y : 0.0f;
}

void ScrollRect::SetOffset(float offset) {
    RectTransform* c = ContentRect();
    if (!c) return;
    velocity_ = 0.0f;
    c->anchoredPosition.y = ClampOffset(offset);
    // Without this, an Update during a drag would read the jump as finger speed.
    lastFrameOffset_ = c->anchoredPosition.y;
    Notify();
}

float ScrollRect::verticalNormalizedPosition() const {
    const float max = MaxOffset();
    // Offset 300 of 1200 gives 0.75; the early 1 avoids dividing by zero when nothing can scroll.
    return max > 0.0f ? 1.0f - Offset() / max : 1.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetOffset((1.0f - std::clamp(value, 0.0f, 1.0f)) * MaxOffset());
}

void ScrollRect::Notify() {
    const float now = Offset();
    if (now == notifiedOffset_) return;
    // Stored before the listeners run, so one that calls SetOffset triggers a nested round only if
    // the offset really changes.
    notifiedOffset_ = now;
    const glm::vec2 normalized{0.0f, verticalNormalizedPosition()};
    // A listener may add another; that one hears the next change.
    auto listeners = listeners_;
    for (auto& fn : listeners) fn(normalized);
}

void ScrollRect::BeginDrag(glm::vec2 screen) {
    if (!vertical || !ContentRect() || !isActiveAndEnabled()) return;
    dragging_ = true;
    velocity_ = 0.0f;
    dragStartOffset_ = Offset();
    dragStartY_ = screen.y;
    lastFrameOffset_ = dragStartOffset_;
    lastMoveTime_ = world().time().unscaledTime;
}

void ScrollRect::Drag(glm::vec2 screen) {
    if (!dragging_) return;
    RectTransform* c = ContentRect();
    if (!c) return;
    // The finger moving up (screen y grows) lifts the content, showing rows further down.
    const float before = c->anchoredPosition.y;
    // Measured from the start of the drag, not from the previous event, so rounding does not add
    // up. A finger pulled past an end has to travel back the same distance before the content
    // moves.
    c->anchoredPosition.y =
        ClampOffset(dragStartOffset_ + (screen.y - dragStartY_) / PixelsPerUnit());
    // Only real movement counts, so a finger pushing against an end is treated as resting.
    if (c->anchoredPosition.y != before) lastMoveTime_ = world().time().unscaledTime;
    Notify();
}

void ScrollRect::EndDrag(glm::vec2 screen) {
    if (!dragging_) return;
    // Applies the final position while dragging_ is still set, since Drag ignores calls without
    // it; this may also renew lastMoveTime_ for the check below.
    Drag(screen);
    dragging_ = false;
    if (!inertia || world().time().unscaledTime - lastMoveTime_ > kFlingWindow) velocity_ = 0.0f;
}

void ScrollRect::Update() {
    RectTransform* c = ContentRect();
    if (!c) return;
    const float dt = world().time().unscaledDeltaTime;
    if (dt <= 0.0f) return;
    if (dragging_) {
        // The release speed is the recent drag speed, smoothed over a few frames so one uneven
        // frame does not fling the list.
        const float instant = (c->anchoredPosition.y - lastFrameOffset_) / dt;
        // At 1/60 s the weight is 1/6, so a steady 2400 units per second reads 400 after one
        // frame. The cap at 1 prevents overshoot on frames longer than 0.1 s.
        velocity_ += (instant - velocity_) * std::min(1.0f, dt * 10.0f);
    } else if (velocity_ != 0.0f) {
        // Raising the rate to dt makes the slowdown independent of frame rate: 0.135 over 1/60 s
        // keeps about 97% of the speed.
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_) < kRestSpeed) velocity_ = 0.0f;
        const float wanted = c->anchoredPosition.y + velocity_ * dt;
        c->anchoredPosition.y = ClampOffset(wanted);
        if (c->anchoredPosition.y != wanted) velocity_ = 0.0f;  // stopped by an end
    } else {
        // Content moved by code or a tween past an end (or the content shrank): pull it back.
        const float clamped = ClampOffset(c->anchoredPosition.y);
        if (clamped != c->anchoredPosition.y) c->anchoredPosition.y = clamped;
    }
    lastFrameOffset_ = c->anchoredPosition.y;
    Notify();
}

// --- RecyclingList ---

ScrollRect* RecyclingList::Scroll() const {
    return gameObject()->GetComponent<ScrollRect>();
}

void RecyclingList::Start() {
    if (ScrollRect* scroll = Scroll()) {
        scroll->AddListener([this](glm::vec2) { Layout(false); });
    }
    Layout(true);
}

void RecyclingList::Update() {
    Layout(false);
}

void RecyclingList::ReloadData() {
    Layout(true);
}

std::vector<std::pair<int, GameObject*>> RecyclingList::BoundRows() const {
    std::vector<std::pair<int, GameObject*>> out;
    for (const Row& r : rows_) {
        // An index is held by at most one row, so the sort below is decided by index and not by
        // the object pointers.
        if (r.index >= 0) out.emplace_back(r.index, r.object);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Works out the index window, idles rows outside it, then fills missing indexes from idle rows
// before making new ones. With offset 350, view 800, height 100 and spare 1, the window is 2 to
// 12. With no items, last is -1, so nothing is bound and every row is hidden.
void RecyclingList::Layout(bool rebindAll) {
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content || !itemCount || !bindRow || !makeRow || rowHeight <= 0.0f)
        return;
    RectTransform* content = scroll->content->GetComponent<RectTransform>();
    if (!content) return;
    const int count = std::max(0, itemCount());
    // lastCount_ starts at -1, so the first complete pass always sizes the content and binds.
    if (count != lastCount_) {
        content->sizeDelta.y = static_cast<float>(count) * rowHeight;
        lastCount_ = count;
        rebindAll = true;
    }
    const float offset = scroll->Offset();
    const float view = scroll->ViewHeight();
    int first = static_cast<int>(std::floor(offset / rowHeight)) - spare;
    int last = static_cast<int>(std::ceil((offset + view) / rowHeight)) - 1 + spare;
    first = std::max(0, first);
    last = std::min(count - 1, last);
    // Keeps the call from every Update cheap while the window stays the same.
    if (!rebindAll && first == lastFirst_ && last == lastLast_) return;
    lastFirst_ = first;
    lastLast_ = last;

    // Rows whose index left the window become idle; with a full rebind every row does.
    for (Row& r : rows_) {
        if (rebindAll || r.index < first || r.index > last) r.index = -1;
    }
    for (int i = first; i <= last; ++i) {
        const bool bound =
            std::any_of(rows_.begin(), rows_.end(), [i](const Row& r) { return r.index == i; });
        if (bound) continue;
        auto idle =
            std::find_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.index < 0; });
        if (idle == rows_.end()) {
            GameObject* made = makeRow(scroll->content);
            if (!made) return;
            rows_.push_back({made, -1});
            // push_back may reallocate the vector, which invalidates the old iterator.
            idle = rows_.end() - 1;
        }
        idle->index = i;
        GameObject* o = idle->object;
        if (auto* rt = o->GetComponent<RectTransform>()) {
            // Anchors and pivot at the top edge place row 3 of height 100 at Y -300, stretched
            // over the content's width.
            rt->anchorMin = {0.0f, 1.0f};
            rt->anchorMax = {1.0f, 1.0f};
            rt->pivot = {0.5f, 1.0f};
            rt->sizeDelta = {0.0f, rowHeight};
            rt->anchoredPosition = {0.0f, -static_cast<float>(i) * rowHeight};
        }
        if (!o->activeSelf()) o->SetActive(true);
        bindRow(o, i);
    }
    // Hiding comes last, so a row idled above and reused in the same pass is never switched off
    // and on.
    for (Row& r : rows_) {
        if (r.index < 0 && r.object->activeSelf()) r.object->SetActive(false);
    }
}

namespace ui {

ScrollRect* CreateScrollView(World& world, std::string name, GameObject* parent, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size) {
    GameObject* view = CreateElement(world, std::move(name), parent, anchor, position, size);
    view->AddComponent<Image>()->color = {1.0f, 1.0f, 1.0f, 0.0f};
    GameObject* content = world.CreateObject("Content", view);
    auto* rt = content->AddComponent<RectTransform>();
    // With anchors and pivot at the top, Y 0 lines up both top edges and a positive Y lifts the
    // content, which is how ScrollRect reads its offset.
    rt->anchorMin = {0.0f, 1.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->pivot = {0.5f, 1.0f};
    rt->sizeDelta = {0.0f, 0.0f};
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    return scroll;
}

}  // namespace ui
}  // namespace engine

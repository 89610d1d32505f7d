#pragma once
// A vertical scroll view: the finger drags the content, a released drag keeps its momentum and
// slows down, and the content never leaves its ends. The view clips what is under it (hit-tests
// here, drawing in the renderer). A recycling list on top binds a few row objects to data
// indexes, so a list of any length holds only the rows in view.
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class RectTransform;

// The content child is anchored at the top of the view; its anchored Y is the scroll offset in
// layout units (0 shows the top, ContentHeight - ViewHeight the bottom).
class ScrollRect : public Behaviour {
public:
    using Listener = std::function<void(glm::vec2 normalized)>;

    GameObject* content = nullptr;
    // Off: drags do not move the content (code still can).
    bool vertical = true;
    bool inertia = true;
    // Share of the speed left after one second of coasting.
    float decelerationRate = 0.135f;
    // Pixels a press must travel before it becomes a drag rather than a tap.
    static constexpr float kDragThreshold = 10.0f;
    // A finger that rested this long before lifting lets go without a fling.
    static constexpr float kFlingWindow = 0.1f;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    float Offset() const;
    // Clamped to the ends; stops any coasting.
    void SetOffset(float offset);
    float MaxOffset() const;
    float ViewHeight() const;
    float ContentHeight() const;
    // 1 at the top, 0 at the bottom (1 when everything fits).
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }

    // Runs whenever the offset has changed since it was last seen (drags, coasting, code, tweens
    // on the content), once per frame at most for outside changes.
    void AddListener(Listener fn) { listeners_.push_back(std::move(fn)); }

    // Pointer path, in screen pixels; called by the UI's pointer routing.
    void BeginDrag(glm::vec2 screen);
    void Drag(glm::vec2 screen);
    void EndDrag(glm::vec2 screen);

    // Live scroll views, for the pointer routing to check one it holds still exists.
    static bool IsLive(const ScrollRect* scroll);

private:
    RectTransform* ContentRect() const;
    float PixelsPerUnit() const;
    void Notify();
    float ClampOffset(float offset) const;

    std::vector<Listener> listeners_;
    bool dragging_ = false;
    float dragStartOffset_ = 0.0f;
    float dragStartY_ = 0.0f;
    float velocity_ = 0.0f;
    double lastMoveTime_ = 0.0;
    float lastFrameOffset_ = 0.0f;
    float notifiedOffset_ = 0.0f;
};

// Binds rows to indexes of a data source as the view scrolls. Sits on the scroll view's object.
class RecyclingList : public Behaviour {
public:
    // Number of items; binds a row object to item `index` (the row may have shown another).
    std::function<int()> itemCount;
    std::function<void(GameObject* row, int index)> bindRow;
    // Makes a new row under `parent` (the content); it is positioned by the list.
    std::function<GameObject*(GameObject* parent)> makeRow;
    float rowHeight = 100.0f;
    // Rows kept beyond each edge of the view, so a fast drag never shows a gap.
    int spare = 1;

    void Start() override;
    void Update() override;

    // Rebinds every row (the data changed) and resizes the content to the item count.
    void ReloadData();
    // The bound rows, by index, in index order.
    std::vector<std::pair<int, GameObject*>> BoundRows() const;
    // Objects created so far, bound or idle.
    std::size_t RowObjectCount() const { return rows_.size(); }

private:
    struct Row {
        GameObject* object;
        int index;  // -1 while idle
    };
    ScrollRect* Scroll() const;
    void Layout(bool rebindAll);

    std::vector<Row> rows_;
    int lastFirst_ = -1;
    int lastLast_ = -1;
    int lastCount_ = -1;
};

namespace ui {
// A scroll view under `parent`: a transparent image that takes presses over empty space, and a
// "Content" child stretched across its width, anchored at its top, of height 0 until filled.
ScrollRect* CreateScrollView(World& world, std::string name, GameObject* parent, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size);
}  // namespace ui

}  // namespace engine

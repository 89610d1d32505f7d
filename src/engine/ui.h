#pragma once
// The UI model: canvases, rectangle transforms, images, texts, buttons, canvas groups, scroll
// views and input fields. Layout and hit-testing work without a window, so tests and the driver
// can press buttons by path; the renderer only draws what is here.
#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "engine/scroll_view.h"

namespace engine {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Screen-space canvas covering the screen's frame (Screen::Frame); layout units are scaled to
// pixels so the reference resolution fits the frame (blend of width and height fit, as match).
class Canvas : public Behaviour {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    // A canvas below another normally draws as part of it; with this set it draws and takes
    // presses at its own sorting order, as a top-level canvas would (a popup over other
    // canvases).
    bool overrideSorting = false;
    void OnEnable() override;
    void OnDisable() override;
    Canvas* AsCanvas() override { return this; }
    float ScaleFactor() const;
    // The canvas's own size in layout units.
    glm::vec2 Size() const;
};

class RectTransform : public Behaviour {
public:
    RectTransform* AsRectTransform() override { return this; }
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    // Edges that lie on the canvas's border reach on to the screen's border, past the frame
    // (backdrops and dimming); what is under the element still lays out in the frame.
    bool bleed = false;

    // Stretch to fill the parent with the given insets.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    void SetAnchor(glm::vec2 anchor) { anchorMin = anchorMax = anchor; }

    // The element's rectangle in its own layout units (origin at the pivot).
    Rect LocalRect() const;
    // The element's rectangle in screen pixels (origin bottom-left), scales included.
    Rect ScreenRect() const;
    // Placements worked out during one look over the UI while nothing changes: elements share
    // their ancestors' placements instead of each working them out again up to the canvas.
    class PlacementMemo;
    Rect ScreenRect(PlacementMemo& memo) const;
    glm::vec2 ScreenPivot() const;
    // Layout units to pixels at this element (canvas scale times every local scale above).
    glm::vec2 ScreenScale() const;

private:
    struct Placement {
        glm::vec2 origin;  // screen position of the local origin (pivot)
        glm::vec2 scale;   // pixels per local unit
        Rect local;        // own rect in local units
    };
    Placement Place(PlacementMemo* memo = nullptr) const;
    Rect ScreenRectOf(const Placement& p) const;

public:
    class PlacementMemo {
    private:
        friend class RectTransform;
        std::vector<std::pair<const RectTransform*, Placement>> known_;
    };
};

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class Graphic : public Behaviour {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    Graphic* AsGraphic() override { return this; }
    void OnEnable() override;
    void OnDisable() override;
    // Colour alpha times every canvas group above.
    float EffectiveAlpha() const;
    RectTransform* rectTransform() const;

private:
    std::size_t listedAt_ = 0;  // its place in the world's list while enabled
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // A sprite name the renderer knows ("" draws a plain or rounded panel).
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Rounded corners in layout units; with an outline colour of alpha > 0, a border.
    float cornerRadius = 0.0f;
    float outlineWidth = 0.0f;
    glm::vec4 outlineColor{0.0f};
    float shadow = 0.0f;         // drop shadow offset in layout units
    glm::vec2 spriteSize{0.0f};  // pixel size of the sprite, for ReSize
};

class Text : public Graphic {
public:
    enum class Align { Left, Center, Right };
    enum class Font { Regular, Bold, Icons };
    std::string text;
    float fontSize = 36.0f;  // layout units
    Align align = Align::Center;
    Font font = Font::Bold;
    glm::vec4 outlineColor{0.0f};
    Text() { raycastTarget = false; }
};

class Button : public Behaviour {
public:
    bool interactable = true;
    // For buttons that act while held: the press landing on the button (when interactable),
    // and the release of that press wherever the pointer is by then.
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;
    void AddListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick_.clear(); }
    std::size_t ListenerCount() const { return onClick_.size(); }
    // Runs every listener in order (a listener may be added meanwhile; it runs next time).
    void Click();
    // Interactable here and in every canvas group above, and active.
    bool IsInteractable() const;
    // Expires with the button, so a press can outlive it safely.
    std::weak_ptr<const char> LifeToken() const { return life_; }

private:
    std::vector<std::function<void()>> onClick_;
    std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
};

class InputField : public Behaviour {
public:
    std::string text;
    Text* textComponent = nullptr;
    bool focused = false;
    std::function<void(const std::string&)> onEndEdit;
    // Typed text is shown (and reported) as one '*' per character.
    bool isPassword = false;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void SetText(std::string value);
    // What the field shows: the text, or its mask for a password.
    std::string DisplayText() const;
};

namespace ui {

// The topmost raycast-target graphic under a screen point, or null.
Graphic* HitTest(World& world, glm::vec2 screen);
// The button that a press at `screen` would reach: the hit graphic's nearest button above it.
Button* ButtonAt(World& world, glm::vec2 screen);
// Active, enabled top-level canvases in drawing order: sorting order, then their order in the
// tree. A canvas below another enabled canvas draws as part of it, unless it overrides sorting.
std::vector<Canvas*> CanvasesInOrder(World& world);
// Whether `o` starts a canvas of its own inside the one being walked: such a subtree is drawn,
// hit and walked with that canvas instead.
bool StartsOwnCanvas(const GameObject* o);
// Every active UI element of the canvases in drawing order (parents before children).
void Walk(World& world, const std::function<void(GameObject*, int depth)>& visit);

// Routes pointer events to buttons (press, then release over the same button clicks it) and to
// scroll views (a press that travels further than a tap drags the view under it and no longer
// clicks), and tells the world whether the UI took the press. Install once per world.
void InstallPointerRouting(World& world);

// A text wholly wrapped in a colour tag ("<color=red>00d 00h 00m</color>", "<color=#ff8800>")
// gives the inner text and, in *color, that colour with the given alpha; any other text is
// returned as it is.
std::string ApplyColorMarkup(const std::string& text, glm::vec4* color);

// Builders for code-made layouts.
GameObject* CreateCanvas(World& world, std::string name, int sortingOrder = 0);
GameObject* CreateElement(World& world, std::string name, GameObject* parent, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size);

}  // namespace ui
}  // namespace engine

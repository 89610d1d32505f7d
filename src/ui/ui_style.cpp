/*
 * Builds the basic visual pieces of code-made screens by creating objects and attaching image,
 * text and button components. MakeButton is put together from Panel and Label, while Background
 * stacks two images of its own. Callers get raw pointers to components that live on the objects in
 * the world.
 */
#include "ui/ui_style.h"

#include "engine/world.h"

namespace tessel::ui_style {

void Background(engine::World& world, engine::GameObject* canvas, glm::vec4 top, glm::vec4 bottom) {
    using namespace engine;
    GameObject* back = world.CreateObject("Background", canvas);
    auto* backRect = back->AddComponent<RectTransform>();
    backRect->Stretch();
    backRect->bleed = true;
    auto* img = back->AddComponent<Image>();
    img->color = bottom;
    // Neither backdrop image is a raycast target, so the backdrop takes no presses.
    img->raycastTarget = false;
    GameObject* upper = world.CreateObject("Upper", back);
    auto* rt = upper->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta make this layer exactly as large as its
    // parent. Its sprite is tinted with `top` and drawn over the plain `bottom` colour.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    rt->bleed = true;
    auto* up = upper->AddComponent<Image>();
    up->color = top;
    up->raycastTarget = false;
    up->sprite = "gradient_down";
}

engine::Image* Panel(engine::GameObject* element, glm::vec4 color, float cornerRadius) {
    auto* img = element->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    return img;
}

engine::Text* Label(engine::GameObject* element, std::string text, float size, glm::vec4 color,
                    engine::Text::Font font) {
    auto* t = element->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->font = font;
    return t;
}

engine::Button* MakeButton(engine::World& world, engine::GameObject* parent, std::string name,
                           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                           std::string label, float fontSize) {
    using namespace engine;
    GameObject* go = ui::CreateElement(world, std::move(name), parent, anchor, position, size);
    // The corner radius follows the height: a button 150 high gets 45.
    Image* img = Panel(go, color, size.y * 0.3f);
    img->shadow = 8;
    auto* button = go->AddComponent<Button>();
    // An empty label creates no "Label" child, so code that looks the child up must allow for its
    // absence.
    if (!label.empty()) {
        GameObject* text = world.CreateObject("Label", go);
        text->AddComponent<RectTransform>()->Stretch();
        Label(text, std::move(label), fontSize, kTextLight);
    }
    return button;
}

// Encodes by hand in one, two or three bytes, which covers code points up to 0xFFFF. For 0xF00C
// the last branch gives 0xE0 | 0xF = 0xEF, then 0x80 | 0 = 0x80, then 0x80 | 0x0C = 0x8C.
std::string Icon(unsigned cp) {
    std::string out;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

}  // namespace tessel::ui_style

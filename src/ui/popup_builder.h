#pragma once
// Builders for code-made popups and their parts, so every dialog of the game shares one look:
// a dimmed backdrop, a rounded card with a coloured title ribbon, a round close button, and big
// buttons with an icon beside their label.
#include <glm/glm.hpp>

#include <string>

#include "engine/ui.h"
#include "ui/animation_popup.h"

namespace tessel::popup_builder {

inline constexpr float kHeaderHeight = 140.0f;
inline constexpr float kCloseSize = 110.0f;
inline constexpr float kCardRadius = 48.0f;
inline constexpr float kTitleFont = 64.0f;
// Popups draw and take presses above every screen canvas and the banner's bar, below the busy
// overlay and the ad layer.
inline constexpr int kModalSortingOrder = 60;

struct PopupParts {
    engine::GameObject* root = nullptr;
    engine::GameObject* content = nullptr;
    AnimationPopup* animation = nullptr;
    engine::Text* title = nullptr;
    engine::Button* close = nullptr;  // null when asked for none
};

// Makes `root` a modal popup: its own canvas at kModalSortingOrder, and a ModalPopup whose back
// button is `back` (null: the back key leaves the popup open).
void MakeModal(engine::GameObject* root, engine::Button* back);

// An inactive modal popup named `name` (it should start with "Popup") filling `canvas`; the close
// button, when asked for, requests the exit. Without `animated` the popup has no AnimationPopup
// (it runs its own showing and hiding) and the close button is left for the caller to bind.
PopupParts MakePopup(engine::World& world, engine::GameObject* canvas, std::string name,
                     glm::vec2 size, std::string title, glm::vec4 headerColor,
                     bool closeButton = true, bool animated = true);

// The dimmed layer behind a popup's card, filling `root` and the screen's edges beyond it.
engine::Image* AddBackdrop(engine::World& world, engine::GameObject* root);

engine::Text* AddText(engine::World& world, engine::GameObject* parent, std::string name,
                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size, std::string text,
                      float fontSize, glm::vec4 color,
                      engine::Text::Font font = engine::Text::Font::Bold);
// A Font Awesome glyph.
engine::Text* AddIcon(engine::World& world, engine::GameObject* parent, std::string name,
                      glm::vec2 anchor, glm::vec2 position, float size, unsigned icon,
                      glm::vec4 color);
engine::Image* AddPanel(engine::World& world, engine::GameObject* parent, std::string name,
                        glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                        float radius);
// A rounded button with a glyph left of its label ("Label" child); icon 0 for none.
engine::Button* IconButton(engine::World& world, engine::GameObject* parent, std::string name,
                           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                           unsigned icon, std::string label, float fontSize = 60.0f);
// The coin picture (rim, face and stamp), `size` across; its root is returned.
engine::GameObject* AddCoin(engine::World& world, engine::GameObject* parent, std::string name,
                            glm::vec2 anchor, glm::vec2 position, float size);
// A button that buys something with coins: what it buys on the left ("Label", after an optional
// glyph), and a darker chip on the right with the coin picture and the price ("TextPrice").
engine::Button* PriceButton(engine::World& world, engine::GameObject* parent, std::string name,
                            glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                            unsigned icon, std::string label, int price, float fontSize = 60.0f);
// The label text of a button made by IconButton.
engine::Text* ButtonLabel(engine::Button* button);

}  // namespace tessel::popup_builder

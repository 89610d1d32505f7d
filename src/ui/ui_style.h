#pragma once
// The look of code-made screens in one place: colours, corner radii and the small builders that
// give an element its image or text.
#include <glm/glm.hpp>

#include <string>

#include "engine/ui.h"

namespace tessel::ui_style {

inline constexpr glm::vec4 kSplashTop{0.29f, 0.23f, 0.55f, 1.0f};
inline constexpr glm::vec4 kSplashBottom{0.13f, 0.11f, 0.30f, 1.0f};
inline constexpr glm::vec4 kTextLight{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTextSoft{0.86f, 0.84f, 0.98f, 1.0f};
inline constexpr glm::vec4 kTextDark{0.22f, 0.18f, 0.36f, 1.0f};
inline constexpr glm::vec4 kBarBack{0.09f, 0.07f, 0.20f, 0.85f};
inline constexpr glm::vec4 kBarFill{1.0f, 0.78f, 0.25f, 1.0f};
inline constexpr glm::vec4 kPanel{0.98f, 0.96f, 1.0f, 1.0f};
inline constexpr glm::vec4 kButtonGreen{0.36f, 0.80f, 0.36f, 1.0f};
inline constexpr glm::vec4 kButtonOrange{1.0f, 0.62f, 0.20f, 1.0f};
inline constexpr glm::vec4 kButtonBlue{0.25f, 0.56f, 0.96f, 1.0f};
inline constexpr glm::vec4 kButtonRed{0.93f, 0.33f, 0.36f, 1.0f};
inline constexpr glm::vec4 kDim{0.05f, 0.03f, 0.12f, 0.9f};
// The coin picture: a gold face inside a darker rim, a star stamped on it.
inline constexpr glm::vec4 kCoinFace{1.0f, 0.80f, 0.18f, 1.0f};
inline constexpr glm::vec4 kCoinRim{0.80f, 0.47f, 0.05f, 1.0f};
inline constexpr glm::vec4 kCoinStamp{1.0f, 0.93f, 0.55f, 1.0f};
// A button that cannot be paid for: grey face, softened label.
inline constexpr glm::vec4 kButtonDisabled{0.66f, 0.64f, 0.70f, 1.0f};
// The price chip on a coloured button.
inline constexpr glm::vec4 kPriceChip{0.0f, 0.0f, 0.0f, 0.22f};

// A full-screen gradient-like backdrop (two stacked panels).
void Background(engine::World& world, engine::GameObject* canvas, glm::vec4 top, glm::vec4 bottom);
engine::Image* Panel(engine::GameObject* element, glm::vec4 color, float cornerRadius);
engine::Text* Label(engine::GameObject* element, std::string text, float size, glm::vec4 color,
                    engine::Text::Font font = engine::Text::Font::Bold);
// A rounded button with a label; returns the button.
engine::Button* MakeButton(engine::World& world, engine::GameObject* parent, std::string name,
                           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                           std::string label, float fontSize = 56);
// Font Awesome code point as UTF-8.
std::string Icon(unsigned codepoint);

}  // namespace tessel::ui_style

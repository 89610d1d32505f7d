#pragma once
// Sizes, glyphs and colours of the coin and lives counters and their popups, shared by every
// screen that shows them.
#include <glm/glm.hpp>

namespace tessel::economy_layout {

inline constexpr glm::vec2 kCounterSize{300.0f, 104.0f};
inline constexpr float kCounterIcon = 76.0f;
inline constexpr glm::vec2 kCounterText{170.0f, 90.0f};
inline constexpr float kCounterFont = 54.0f;
inline constexpr float kPlusSize = 78.0f;
inline constexpr float kTimeFont = 34.0f;

inline constexpr unsigned kCoinGlyph = 0xF111;  // a round coin
inline constexpr unsigned kHeartGlyph = 0xF004;
inline constexpr unsigned kPlusGlyph = 0xF067;
inline constexpr unsigned kVideoGlyph = 0xF03D;
inline constexpr unsigned kUnlimitGlyph = 0xF0E7;  // a bolt: unlimited lives

inline constexpr glm::vec4 kCoinColor{1.0f, 0.80f, 0.18f, 1.0f};
inline constexpr glm::vec4 kHeartColor{0.96f, 0.30f, 0.38f, 1.0f};

inline constexpr glm::vec2 kRefillPopupSize{820.0f, 900.0f};
inline constexpr glm::vec2 kMoreCoinPopupSize{820.0f, 820.0f};
inline constexpr glm::vec2 kPopupButton{600.0f, 150.0f};

}  // namespace tessel::economy_layout

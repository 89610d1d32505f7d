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

inline constexpr glm::vec2 kCoinTextPos{-6.0f, 0.0f};
inline constexpr glm::vec2 kHeartCountPos{0.0f, 2.0f};
inline constexpr glm::vec2 kHeartCountSize{80.0f, 70.0f};
inline constexpr float kHeartCountFont = 40.0f;
inline constexpr glm::vec2 kTimePos{4.0f, 0.0f};
inline constexpr glm::vec2 kTimeSize{150.0f, 80.0f};
inline constexpr float kUnlimitIcon = 36.0f;

inline constexpr glm::vec2 kPopupButton{600.0f, 150.0f};
inline constexpr float kPopupButtonFont = 60.0f;
inline constexpr float kPopupInfoFont = 44.0f;

// More-coins popup (positions from the card's centre).
inline constexpr glm::vec2 kMoreCoinPopupSize{820.0f, 820.0f};
// The coin and its "+50" side by side, so the number keeps clear of the coin's rim.
inline constexpr glm::vec2 kMoreCoinIconPos{-95.0f, 150.0f};
inline constexpr float kMoreCoinIcon = 170.0f;
inline constexpr glm::vec2 kMoreCoinRewardPos{85.0f, 150.0f};
inline constexpr glm::vec2 kMoreCoinRewardSize{220.0f, 120.0f};
inline constexpr float kMoreCoinRewardFont = 72.0f;
inline constexpr glm::vec2 kMoreCoinInfoPos{0.0f, -10.0f};
inline constexpr glm::vec2 kInfoSize{700.0f, 80.0f};
inline constexpr glm::vec2 kMoreCoinAdPos{0.0f, -170.0f};
inline constexpr glm::vec2 kMoreCoinShopPos{0.0f, -320.0f};
inline constexpr glm::vec2 kMoreCoinShopSize{420.0f, 110.0f};
inline constexpr float kMoreCoinShopFont = 50.0f;

// Refill-lives popup.
inline constexpr glm::vec2 kRefillPopupSize{820.0f, 900.0f};
inline constexpr glm::vec2 kRefillHeartPos{0.0f, 190.0f};
inline constexpr float kRefillHeart = 180.0f;
inline constexpr glm::vec2 kRefillNextPos{0.0f, 50.0f};
inline constexpr glm::vec2 kRefillTimePos{0.0f, -25.0f};
inline constexpr glm::vec2 kRefillTimeSize{500.0f, 90.0f};
inline constexpr float kRefillTimeFont = 70.0f;
inline constexpr glm::vec2 kRefillAdPos{0.0f, -165.0f};
inline constexpr glm::vec2 kRefillCoinPos{0.0f, -330.0f};

}  // namespace tessel::economy_layout

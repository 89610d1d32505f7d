#pragma once
// Glyphs, colours and sizes of the reward rows and quest screens, shared by every popup that
// shows what the player gets.
#include <glm/glm.hpp>

namespace tessel::reward_style {

// Font Awesome glyphs.
inline constexpr unsigned kCoinGlyph = 0xF111;     // circle: a coin
inline constexpr unsigned kHammerGlyph = 0xF0E3;   // gavel
inline constexpr unsigned kSwapGlyph = 0xF0EC;     // exchange
inline constexpr unsigned kShuffleGlyph = 0xF074;  // random
inline constexpr unsigned kHeartGlyph = 0xF004;
inline constexpr unsigned kBoltGlyph = 0xF0E7;
inline constexpr unsigned kStarGlyph = 0xF005;
inline constexpr unsigned kGiftGlyph = 0xF06B;
inline constexpr unsigned kOpenedGlyph = 0xF14A;  // check-square
inline constexpr unsigned kCheckGlyph = 0xF00C;
inline constexpr unsigned kClockGlyph = 0xF017;
inline constexpr unsigned kVideoGlyph = 0xF03D;
inline constexpr unsigned kTrophyGlyph = 0xF091;
inline constexpr unsigned kSpinGlyph = 0xF1CE;  // circle-o-notch: the wheel

inline constexpr glm::vec4 kCoinColor{1.0f, 0.80f, 0.18f, 1.0f};
inline constexpr glm::vec4 kHeartColor{0.96f, 0.30f, 0.38f, 1.0f};
inline constexpr glm::vec4 kHammerColor{0.62f, 0.42f, 0.26f, 1.0f};
inline constexpr glm::vec4 kSwapColor{0.25f, 0.56f, 0.96f, 1.0f};
inline constexpr glm::vec4 kShuffleColor{0.58f, 0.36f, 0.86f, 1.0f};
inline constexpr glm::vec4 kStarColor{1.0f, 0.76f, 0.12f, 1.0f};
inline constexpr glm::vec4 kGiftColor{0.93f, 0.33f, 0.46f, 1.0f};
inline constexpr glm::vec4 kOpenedColor{0.55f, 0.55f, 0.62f, 1.0f};
inline constexpr glm::vec4 kDoneColor{0.30f, 0.72f, 0.36f, 1.0f};
inline constexpr glm::vec4 kRowColor{0.92f, 0.89f, 0.99f, 1.0f};
inline constexpr glm::vec4 kTrackBack{0.80f, 0.76f, 0.92f, 1.0f};
inline constexpr glm::vec4 kButtonIdle{0.70f, 0.70f, 0.74f, 1.0f};

// Reward display (layout units of the 1080 x 1920 canvas, from the card's centre).
inline constexpr glm::vec2 kRewardPopupSize{820.0f, 1000.0f};
inline constexpr float kRewardRowCentre = 60.0f;  // middle of the block of rows
inline constexpr float kRewardRowSpacing = 128.0f;
inline constexpr glm::vec2 kRewardRowSize{560.0f, 112.0f};
inline constexpr float kRewardRowIcon = 84.0f;
inline constexpr float kRewardRowFont = 66.0f;
inline constexpr glm::vec2 kRewardButtonPos{0.0f, -370.0f};
inline constexpr glm::vec2 kRewardButtonSize{520.0f, 150.0f};
inline constexpr float kRewardButtonFont = 64.0f;

}  // namespace tessel::reward_style

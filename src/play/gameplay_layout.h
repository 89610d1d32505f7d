#pragma once
// Every placement, size and colour of the gameplay scene, in one place.
#include <glm/glm.hpp>

namespace tessel::gameplay_layout {

// Board camera: orthographic, looking down at the board from the tray side.
inline constexpr glm::vec3 kCameraEuler{60.0f, 0.0f, 0.0f};
inline constexpr float kCameraSize = 10.0f;
inline constexpr float kCameraDistance = 40.0f;
inline constexpr glm::vec3 kCameraLookAt{0.0f, 0.0f, 2.5f};
inline constexpr glm::vec4 kBackground{0.93f, 0.90f, 0.84f, 1.0f};

// The drag surface at board height (its top face is y = 0).
inline constexpr glm::vec3 kPlaneSize{80.0f, 0.1f, 80.0f};
inline constexpr glm::vec4 kPlaneColor{0.86f, 0.80f, 0.70f, 1.0f};

// Tray below the board.
inline constexpr glm::vec3 kTrayPosition{0.0f, 0.0f, -7.0f};

// Slots and tiles.
inline constexpr float kSlotRadius = 1.15f;  // corner radius of the pick hexagon
inline constexpr float kSlotHeight = 0.2f;
inline constexpr float kLockIconY = 0.2f;
inline constexpr glm::vec2 kLockIconSize{1.1f, 1.1f};
inline constexpr float kTileFaceOffset = 0.126f;
inline constexpr glm::vec2 kTileFaceSize{1.2f, 1.2f};
inline constexpr glm::vec3 kStackColliderSize{2.0f, 0.26f, 2.0f};

// Canvas (layout units of a 1080 x 1920 reference screen).
inline constexpr glm::vec2 kReference{1080.0f, 1920.0f};
inline constexpr glm::vec2 kLevelTitlePos{0.0f, -90.0f};
inline constexpr glm::vec2 kLevelTitleSize{600.0f, 80.0f};
inline constexpr glm::vec2 kGoalBarPos{0.0f, -190.0f};
inline constexpr glm::vec2 kGoalBarSize{260.0f, 34.0f};
inline constexpr glm::vec2 kGoalMarkerSize{26.0f, 48.0f};
inline constexpr glm::vec2 kGoalCountPos{0.0f, -245.0f};
inline constexpr glm::vec2 kGoalCountSize{300.0f, 56.0f};
inline constexpr glm::vec2 kPopupSize{860.0f, 900.0f};
inline constexpr glm::vec4 kBarColor{0.29f, 0.25f, 0.33f, 1.0f};
inline constexpr glm::vec4 kMarkerColor{1.0f, 0.78f, 0.18f, 1.0f};
inline constexpr glm::vec4 kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTextOutline{0.2f, 0.16f, 0.24f, 1.0f};
inline constexpr glm::vec4 kPopupColor{0.98f, 0.95f, 0.90f, 1.0f};
inline constexpr glm::vec4 kPopupText{0.29f, 0.25f, 0.33f, 1.0f};

}  // namespace tessel::gameplay_layout

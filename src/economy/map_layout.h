#pragma once
// Where the map row, its camera and its two screens sit, in one place. Canvas numbers are
// layout units of the 1080 x 1920 reference canvas.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tessel::map_layout {

// The camera looks slightly down on the building standing at the origin.
inline constexpr glm::vec3 kCameraEuler{14.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kCameraLookAt{0.0f, 1.8f, 0.0f};
inline constexpr float kCameraDistance = 60.0f;
inline constexpr float kCameraSize = 12.0f;
// Camera size per unit of building height, for buildings taller than the home screen's band
// between the building's name and the win streak (about 6.75 units at the smallest size).
inline constexpr float kCameraSizePerHeight = 1.78f;
inline constexpr glm::vec4 kSky{0.40f, 0.60f, 0.93f, 1.0f};

// The island each building stands on.
inline constexpr float kPlinthRadius = 6.0f;
inline constexpr float kPlinthHeight = 0.6f;
inline constexpr glm::vec4 kGrass{0.42f, 0.74f, 0.36f, 1.0f};
inline constexpr glm::vec4 kEarth{0.55f, 0.38f, 0.24f, 1.0f};
// Self-lit share of the buildings' colours, so walls facing the camera keep their colour.
inline constexpr float kBuildingGlow = 0.18f;

// The cubes start below the building, in front of it.
inline constexpr glm::vec3 kCubeSpawnerPosition{0.0f, -3.0f, -8.0f};
inline constexpr glm::vec4 kCubeColors[] = {
    {0.96f, 0.36f, 0.40f, 1.0f}, {0.99f, 0.75f, 0.24f, 1.0f}, {0.36f, 0.80f, 0.45f, 1.0f},
    {0.30f, 0.62f, 0.98f, 1.0f}, {0.70f, 0.45f, 0.95f, 1.0f}, {0.98f, 0.55f, 0.25f, 1.0f},
};

// Home screen: the building's name and progress under the title, between the side buttons, and
// the browse buttons either side of the building; the win streak and Play stay clear below it.
inline constexpr float kInfoY = 0.74f;
inline constexpr glm::vec2 kInfoSize{560.0f, 70.0f};
inline constexpr float kNameSize = 52.0f;
inline constexpr glm::vec2 kBarSize{440.0f, 46.0f};
inline constexpr float kPercentSize = 36.0f;
inline constexpr float kBrowseY = 0.47f;
inline constexpr float kBrowseX = 0.225f;
inline constexpr glm::vec2 kBrowseSize{100.0f, 100.0f};

// Upgrade screen.
inline constexpr float kUpgradeTitleY = -120.0f;  // from the top
inline constexpr float kUpgradeTitleSize = 84.0f;
inline constexpr float kUpgradeInfoY = 0.33f;
inline constexpr float kAmountY = 0.255f;
inline constexpr glm::vec2 kAmountSize{420.0f, 110.0f};
inline constexpr float kButtonY = 0.15f;
inline constexpr glm::vec2 kButtonSize{600.0f, 180.0f};

}  // namespace tessel::map_layout

#pragma once
// Places the board camera at level start so the tray and the board sit between the top bar and
// the booster bar. It only slides the camera along its up axis, after the board builder has sized
// it, so the view's size stays the builder's.
#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace tessel {

class BoardFraming : public engine::Behaviour {
public:
    engine::Camera* boardCamera = nullptr;
    // The lowest element of the top bar and an element of the booster bar.
    engine::RectTransform* topBarBottom = nullptr;
    engine::RectTransform* boosterBarTop = nullptr;
    // Screen room kept free next to each bar, in layout units.
    float margin = 16.0f;

    void Start() override;
    // Slides the camera; returns how far the content moved up the screen, in pixels.
    float Frame();

    // Lowest and highest screen height (pixels from the bottom) of what the level shows: the
    // tray's near edge and the far edge of the farthest slot with room for a tall stack.
    glm::vec2 ContentSpan() const;
};

}  // namespace tessel

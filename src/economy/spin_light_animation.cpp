/*
 * A repeating timer runs from enable to disable, and each tick moves on to the next point and
 * copies its position onto the light.
 */
#include "economy/spin_light_animation.h"

#include "engine/ui.h"

namespace tessel {

void SpinLightAnimation::OnEnable() {
    SetPoint(0);
    InvokeRepeating("ChangePoint", kStepSeconds, kStepSeconds, [this] { ChangePoint(); });
}

void SpinLightAnimation::OnDisable() {
    CancelInvoke("ChangePoint");
}

void SpinLightAnimation::ChangePoint() {
    if (lightPoints.empty()) return;
    ++currentIndex;
    // The count keeps rising and only the remainder picks a point: with 8 points, a count of 8
    // lands on point 0.
    SetPoint(currentIndex % static_cast<int>(lightPoints.size()));
}

void SpinLightAnimation::SetPoint(int index) {
    if (!lightZ || index < 0 || index >= static_cast<int>(lightPoints.size())) return;
    engine::GameObject* point = lightPoints[static_cast<std::size_t>(index)];
    auto* from = point->GetComponent<engine::RectTransform>();
    auto* to = lightZ->GetComponent<engine::RectTransform>();
    if (from && to) {
        to->anchoredPosition = from->anchoredPosition;
    } else {
        lightZ->SetPosition(point->position());
    }
}

}  // namespace tessel

#include "board/star_flight.h"

#include "board/goal_process.h"
#include "board/map_controller.h"
#include "engine/render_components.h"
#include "engine/tweens.h"
#include "engine/ui.h"

namespace tessel {

void StarFlight::Start() {
    MapController* mc = MapController::instance;
    if (!mc || !mc->goalProcess) return;
    engine::RectTransform* target = mc->goalProcess->rectTransformValue;
    if (!target) target = mc->goalProcess->gameObject()->GetComponent<engine::RectTransform>();
    if (!target) return;
    // The effect stands in screen pixels on its canvas, where the bar's rectangle is measured.
    const glm::vec2 to = target->ScreenRect().center();
    engine::GameObject* self = gameObject();
    engine::DOMove(self, {to.x, to.y, 0.0f}, kDuration)
        .SetEase(engine::Ease::InCubic)
        .SetUpdate(true)
        .OnComplete([self] {
            // Arrived: the trail stops glittering and fades out.
            if (auto* fx = self->GetComponent<engine::ParticleEffect>()) fx->Stop();
        });
}

}  // namespace tessel

/*
 * Measures where the tray and slots appear on screen, compares that with the free band between the
 * two bars, and moves the camera by the difference. Frame measures afresh on each call, so
 * repeating it with nothing changed moves nothing further.
 */
#include "play/board_framing.h"

#include <algorithm>
#include <limits>

#include "board/bottom_cell.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "board/next_cell_spawner.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "play/gameplay_layout.h"

namespace tessel {
namespace {
namespace L = gameplay_layout;
}

void BoardFraming::Start() {
    if (MapGenerator::instance && !MapGenerator::instance->levelStarted) return;
    Frame();
}

// Needs boardCamera set; Frame checks that first. Low and high start inverted, so with no tray and
// no slots the result is an empty span, which Frame leaves alone.
glm::vec2 BoardFraming::ContentSpan() const {
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    auto take = [&](glm::vec3 p) {
        const float y = boardCamera->WorldToScreenPoint(p).y;
        low = std::min(low, y);
        high = std::max(high, y);
    };
    if (NextCellSpawner* tray = NextCellSpawner::instance) {
        const glm::vec3 at = tray->gameObject()->position();
        take(at - glm::vec3(0.0f, 0.0f, L::kFramingTrayDepth));
        take(at + glm::vec3(0.0f, L::kFramingStackHeight, 0.0f));
    }
    if (MapController* mc = MapController::instance) {
        for (BottomCell* c : mc->bottomCells) {
            const glm::vec3 at = c->gameObject()->position();
            take(at - glm::vec3(0.0f, 0.0f, L::kSlotRadius));
            take(at + glm::vec3(0.0f, L::kFramingStackHeight, L::kSlotRadius));
        }
    }
    if (low > high) return {0.0f, 0.0f};
    return {low, high};
}

float BoardFraming::Frame() {
    if (!boardCamera || !topBarBottom || !boosterBarTop) return 0.0f;
    const float scale = topBarBottom->ScreenScale().y;
    const float floor = boosterBarTop->ScreenRect().max.y + margin * scale;
    const float ceiling = topBarBottom->ScreenRect().min.y - margin * scale;
    const glm::vec2 span = ContentSpan();
    if (span.y <= span.x) return 0.0f;
    // Centred in the free band when it fits; otherwise the tray keeps clear of the boosters and
    // the far rows pass under the top bar, which lets touches through.
    float shift = floor - span.x;
    // For a band of 300 to 1500 and content at 200 to 1000, the shift is 100 plus half of the
    // spare 400, so 300. The content ends at 500 to 1300, with 200 free on each side.
    if (span.y - span.x <= ceiling - floor) shift += ((ceiling - floor) - (span.y - span.x)) / 2.0f;
    // The orthographic size is half the view's height in world units.
    const float pixelsPerUnit = world().screen().Frame().w / (2.0f * boardCamera->orthographicSize);
    engine::GameObject* cam = boardCamera->gameObject();
    // The camera moves down so that the content moves up.
    cam->SetPosition(cam->position() - boardCamera->up() * (shift / pixelsPerUnit));
    return shift;
}

}  // namespace tessel

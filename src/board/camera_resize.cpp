/*
 * Enlarges an orthographic camera at start when the screen frame is narrower than the reference
 * aspect, so the board's full width stays visible. A second behaviour just deactivates its own
 * object.
 */
#include "board/camera_resize.h"

#include "engine/physics.h"
#include "engine/world.h"

namespace tessel {

float CameraResize::FittedSize(float defaultSize, int width, int height) {
    if (width <= 0 || height <= 0) return defaultSize;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (aspect >= kReferenceAspect) return defaultSize;
    // Visible width is size times aspect, so this keeps it constant: size 5 at 1080x2400 has
    // aspect 0.45, ratio 0.8, and becomes 6.25.
    return defaultSize / (aspect / kReferenceAspect);
}

void CameraResize::Start() {
    // The current size serves as the default, so a second run on a narrow frame would enlarge it
    // again.
    if (auto* cam = gameObject()->GetComponent<engine::Camera>())
        ResizeCamera(cam->orthographicSize);
}

void CameraResize::ResizeCamera(float defaultSize) {
    auto* cam = gameObject()->GetComponent<engine::Camera>();
    if (!cam) return;
    // The camera fits the screen's frame, not the whole window.
    const glm::vec4 frame = world().screen().Frame();
    cam->orthographicSize =
        FittedSize(defaultSize, static_cast<int>(frame.z), static_cast<int>(frame.w));
}

void CameraTemp::Start() {
    gameObject()->SetActive(false);
}

}  // namespace tessel

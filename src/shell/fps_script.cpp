/*
 * Averages the unscaled frame time on each Update and writes its reciprocal to the label that
 * CreateFpsReadout builds and attaches.
 */
#include "shell/fps_script.h"

#include <fmt/format.h>

#include "engine/ui.h"
#include "engine/world.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {
// Weight of the newest frame in the running average: steady enough to read, quick to follow.
constexpr float kSmoothing = 0.1f;
}  // namespace

std::string FpsScript::FormatFps(float smoothedFrameTime) {
    if (smoothedFrameTime <= 0) return "0 FPS";
    return fmt::format("{:.0f} FPS", 1.0f / smoothedFrameTime);
}

void FpsScript::Update() {
    const float dt = world().time().unscaledDeltaTime;
    // Zero means no sample yet, so the first frame seeds the average. After steady 1/30 s frames,
    // one 1/60 s frame gives 0.0317 s, shown as 32 FPS.
    smoothed_ = smoothed_ <= 0 ? dt : smoothed_ + (dt - smoothed_) * kSmoothing;
    if (fpsText) fpsText->text = FormatFps(smoothed_);
}

FpsScript* CreateFpsReadout(engine::World& world, engine::GameObject* canvas) {
    engine::GameObject* go =
        engine::ui::CreateElement(world, "FpsText", canvas, {0.0f, 1.0f}, {110, -40}, {200, 60});
    auto* fps = go->AddComponent<FpsScript>();
    fps->fpsText = ui_style::Label(go, "", 34, ui_style::kTextLight, engine::Text::Font::Regular);
    return fps;
}

}  // namespace tessel

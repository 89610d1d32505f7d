/*
 * Turns the running total into what one building shows: which elements are drawn, how far each is
 * revealed, and which is being built. InitMap places everything at once for the stored total and
 * starts the sway, while UpdateView eases to a new total and reports completed elements and the
 * completed building. Both rely on the element starts and the cost that SetupView works out from
 * startNode, so it has to run first.
 */
#include "economy/map_upgrade_controller.h"

#include <cmath>

#include "data/user_data.h"
#include "engine/render_components.h"
#include "engine/tweens.h"
#include "engine/world.h"
#include "ui/sound_manager.h"

namespace tessel {
namespace {
constexpr const char* kStartPoint = "_StartPoint";
}

void MapUpgradeController::SetStartPoint(engine::MeshRenderer* mesh, float value) {
    if (mesh && mesh->material) mesh->material->floats[kStartPoint] = value;
}

float MapUpgradeController::StartPoint(const engine::MeshRenderer* mesh) const {
    return mesh && mesh->material ? mesh->material->GetFloat(kStartPoint) : 0.0f;
}

// SetupView comes before the isDone test, which needs sumHexa. Setting isDone directly means a
// building that loads complete is not reported again.
void MapUpgradeController::InitMap() {
    SetupView(UserData::filledHexaCount);
    gameObject()->SetLocalEulerAngles({0.0f, -kSwayDegrees, 0.0f});
    swaying_ = true;
    swayStart_ = world().time().time;
    isDone = filledHexaUpgrade >= sumHexa + startNode;
}

void MapUpgradeController::Update() {
    if (!swaying_) return;
    // From -30 to 30 degrees in 10 s at an even pace, then back, for ever.
    const double phase = std::fmod((world().time().time - swayStart_) / kSwaySeconds, 2.0);
    // Folds the second half back: 15 s in, phase is 1.5 and t is 0.5, so the angle is 0. It is
    // computed from the clock, so no error builds up.
    const double t = phase <= 1.0 ? phase : 2.0 - phase;
    gameObject()->SetLocalEulerAngles(
        {0.0f, static_cast<float>(-kSwayDegrees + 2.0 * kSwayDegrees * t), 0.0f});
}

void MapUpgradeController::SetupView(int count) {
    filledHexaUpgrade = count;
    // Set up once per load; starting from 0 keeps a second call from doubling the cost.
    sumHexa = 0;
    for (MapElement& e : elements) {
        e.hexaNodeStart = sumHexa + startNode;
        sumHexa += e.hexaPrice;
        const bool begun = count >= e.hexaNodeStart;
        for (engine::MeshRenderer* mesh : e.meshRenderers) {
            mesh->SetEnabled(begun);
            SetStartPoint(mesh, RevealValue(e, count));
        }
        for (engine::GameObject* d : e.decorations) d->SetActive(begun);
        // The end is exclusive, so a total on a boundary belongs to the next element.
        if (!e.meshRenderers.empty() && e.hexaNodeStart <= count &&
            count < e.hexaNodeStart + e.hexaPrice) {
            currentUpgradeElement = e.meshRenderers.front()->gameObject();
        }
    }
}

void MapUpgradeController::UpdateView(int count) {
    filledHexaUpgrade = count;
    // isDone is set before the callback, so later updates do not report again.
    if (count >= sumHexa + startNode && !isDone) {
        isDone = true;
        SoundManager::Play(kSoundBuildingDone);
        if (actionMapDone) actionMapDone(gameObject());
    }
    for (MapElement& e : elements) {
        const bool begun = count >= e.hexaNodeStart;
        // The first mesh still being off marks the beginning, so this test must stay ahead of
        // SetEnabled below. currentUpgradeElement also still names the earlier element here.
        if (begun && !e.meshRenderers.empty() && !e.meshRenderers.front()->enabled()) {
            // This update begins the element, so the one built so far is complete.
            if (actionElementDone) actionElementDone(currentUpgradeElement);
            SoundManager::Play(kSoundBuildElement);
        }
        const float target = RevealValue(e, count);
        for (engine::MeshRenderer* mesh : e.meshRenderers) {
            mesh->SetEnabled(begun);
            const float from = StartPoint(mesh);
            // A mesh already at rest at its height needs no new tween. Otherwise the old one is
            // killed first, so two never drive the same height.
            if (from == target && world().tweens().ActiveCountFor(mesh) == 0) continue;
            world().tweens().KillTarget(mesh);
            engine::DOFloat(
                world(), [this, mesh] { return StartPoint(mesh); },
                [this, mesh](float v) { SetStartPoint(mesh, v); }, target, kRevealSeconds, mesh)
                .SetEase(engine::Ease::Linear);
        }
        for (engine::GameObject* d : e.decorations) d->SetActive(begun);
        if (!e.meshRenderers.empty() && e.hexaNodeStart <= count &&
            count < e.hexaNodeStart + e.hexaPrice) {
            currentUpgradeElement = e.meshRenderers.front()->gameObject();
        }
    }
}

// The result is not clamped: past the building's end it exceeds 1.
float MapUpgradeController::GetFillAmount() const {
    if (sumHexa <= 0) return 0.0f;
    return static_cast<float>(filledHexaUpgrade - startNode) / static_cast<float>(sumHexa);
}

// The pointer leads into elements, so it holds only while that list is unchanged. Null means no
// element matches.
MapElement* MapUpgradeController::CurrentElement() {
    for (MapElement& e : elements) {
        if (!e.meshRenderers.empty() &&
            e.meshRenderers.front()->gameObject() == currentUpgradeElement)
            return &e;
    }
    return nullptr;
}

}  // namespace tessel

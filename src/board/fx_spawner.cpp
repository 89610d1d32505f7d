/*
 * Copies a registered effect template into the world, starts its particles and schedules its
 * removal, with the current spawner reachable through a static pointer.
 */
#include "board/fx_spawner.h"

#include "engine/render_components.h"
#include "engine/world.h"

namespace tessel {

void FXSpawner::Awake() {
    instance = this;
}

void FXSpawner::OnDestroy() {
    // A newer spawner may have taken over the pointer, so only its present holder clears it.
    if (instance == this) instance = nullptr;
}

engine::GameObject* FXSpawner::SpawnFX(const FxTemplate& fx, glm::vec3 position, float lifetime) {
    if (fx.path.empty() || !world().HasTemplate(fx.path)) return nullptr;
    engine::GameObject* effect = world().Instantiate(fx.path, fx.parent);
    if (!effect) return nullptr;
    effect->SetPosition(position);
    effect->SetActive(true);
    std::vector<engine::ParticleEffect*> particles;
    effect->GetComponentsInChildren(particles);
    for (auto* p : particles) p->Play();
    world().Destroy(effect, lifetime);
    return effect;
}

}  // namespace tessel

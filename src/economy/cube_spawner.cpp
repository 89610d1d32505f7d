/*
 * Throws pooled cubes from the spawner to a point on the building and plays short-lived copies of
 * two particle effects. The cube template has to be registered under the path in goCube before a
 * cube can be spawned from it. Awake secures the pool and Start picks up the effect sources. Cubes
 * go back to the pool when they land, while effect copies are destroyed after a fixed time.
 */
#include "economy/cube_spawner.h"

#include "engine/pool.h"
#include "engine/random.h"
#include "engine/tweens.h"
#include "engine/world.h"

namespace tessel {

void RegisterMapCubeTemplate(engine::World& world) {
    if (world.HasTemplate("Map/Cube")) return;
    world.RegisterTemplate("Map/Cube", [](engine::World& w, engine::GameObject* parent) {
        engine::GameObject* cube = w.CreateObject("Cube", parent);
        cube->SetLocalScale(0.55f);
        auto* mr = cube->AddComponent<engine::MeshRenderer>();
        mr->mesh = "cube";
        mr->castShadow = false;
        return cube;
    });
}

void CubeSpawner::Awake() {
    pool = gameObject()->GetComponent<engine::ObjectPool>();
    if (!pool) pool = gameObject()->AddComponent<engine::ObjectPool>();
}

void CubeSpawner::Start() {
    // The effects are found by child order, so swapping the first two children swaps the effects.
    goFxFullElement = gameObject()->child(0);
    goFxFullMap = gameObject()->child(1);
}

void CubeSpawner::SpawnCubeToBuild(const glm::vec3& targetPoint) {
    if (!pool) return;
    engine::GameObject* cube = pool->Spawn(goCube, gameObject());
    if (!cube) return;
    engine::Random& random = engine::Random::Global();
    // A pooled cube still sits where its last jump ended, so it is put back at the spawner's
    // origin.
    cube->SetLocalPosition(glm::vec3(0.0f));
    cube->SetLocalEulerAngles(
        {random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f)});
    if (auto* mr = cube->GetComponent<engine::MeshRenderer>(); mr && !colorMaterials.empty()) {
        // The index relies on the whole-number Range leaving out its upper bound: three materials
        // must give 0 to 2.
        mr->material = colorMaterials[static_cast<std::size_t>(
            random.Range(0, static_cast<int>(colorMaterials.size())))];
    }
    cube->SetActive(true);
    ++inFlight_;
    // The jump runs in the spawner's local space, as the cube is its child, so the world point is
    // converted first.
    const glm::vec3 local = gameObject()->InverseTransformPoint(targetPoint);
    engine::DOLocalJump(cube, local, kJumpPower, 1, kJumpSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this, cube] {
            --inFlight_;
            pool->Despawn(cube);
        });
}

void CubeSpawner::SpawnFxFullElement(const glm::vec3& target) {
    SpawnFX(goFxFullElement, target);
}

void CubeSpawner::SpawnFxFullMap(const glm::vec3& target) {
    SpawnFX(goFxFullMap, target);
}

// Copies just the particle effects of goFX, with preset and color; its other components and
// children are not carried over. The returned object lives kFxSeconds, so callers must not keep
// the pointer longer.
engine::GameObject* CubeSpawner::SpawnFX(engine::GameObject* goFX, const glm::vec3& target) {
    if (!goFX) return nullptr;
    engine::GameObject* fx = world().CreateObject(goFX->name() + "(Clone)", gameObject());
    for (const auto& c : goFX->components()) {
        if (auto* src = dynamic_cast<engine::ParticleEffect*>(c.get())) {
            auto* effect = fx->AddComponent<engine::ParticleEffect>();
            effect->preset = src->preset;
            effect->color = src->color;
            effect->Play();
        }
    }
    fx->SetPosition(target - glm::vec3(0.0f, 0.0f, kFxTowardCamera));
    fx->SetActive(true);
    world().Destroy(fx, kFxSeconds);
    return fx;
}

}  // namespace tessel

#pragma once
// The little cubes that fly from below the building into the element being built, and the
// effects of a finished element and a finished building.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object.h"
#include "engine/render_components.h"

namespace engine {
class ObjectPool;
}

namespace tessel {

class CubeSpawner : public engine::Behaviour {
public:
    static constexpr float kJumpPower = 5.0f;
    static constexpr float kJumpSeconds = 0.3f;
    static constexpr float kFxSeconds = 5.0f;
    static constexpr float kFxTowardCamera = 10.0f;

    // The template path of the flying cube (pooled).
    std::string goCube = "Map/Cube";
    engine::GameObject* goFxFullElement = nullptr;
    engine::GameObject* goFxFullMap = nullptr;
    std::vector<engine::MaterialPtr> colorMaterials;
    engine::ObjectPool* pool = nullptr;

    void Awake() override;
    void Start() override;

    void SpawnCubeToBuild(const glm::vec3& targetPoint);
    void SpawnFxFullElement(const glm::vec3& target);
    void SpawnFxFullMap(const glm::vec3& target);
    engine::GameObject* SpawnFX(engine::GameObject* goFX, const glm::vec3& target);
    // Cubes in the air right now.
    int cubesInFlight() const { return inFlight_; }

private:
    int inFlight_ = 0;
};

// Registers the flying cube's template.
void RegisterMapCubeTemplate(engine::World& world);

}  // namespace tessel

#pragma once
// Short-lived effects of the board: the star trail toward the goal bar, the clear burst, the
// hammer strike and the clear sweep.
#include <glm/glm.hpp>

#include <string>

#include "engine/object.h"

namespace tessel {

// An effect template: the registered template path and the node its copies go under.
struct FxTemplate {
    std::string path;
    engine::GameObject* parent = nullptr;
};

class FXSpawner : public engine::Behaviour {
public:
    static inline FXSpawner* instance = nullptr;

    FxTemplate fxStarTrail;  // placed at a screen position
    FxTemplate fxClearBurst;
    FxTemplate fxHammer;
    FxTemplate fxClearSweep;

    void Awake() override;
    void OnDestroy() override;

    // A copy of the template under the template's parent, at `position`, shown, and destroyed
    // `lifetime` seconds later. Null when the template is not registered.
    engine::GameObject* SpawnFX(const FxTemplate& fx, glm::vec3 position, float lifetime);
};

}  // namespace tessel

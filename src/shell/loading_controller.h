#pragma once
// The busy overlay: a dimmed panel with a turning spinner, shown while the game waits on
// something and hidden again at the latest `timeout` seconds later.
#include "engine/object.h"

namespace engine {
class World;
}

namespace tessel {

class LoadingController : public engine::Behaviour {
public:
    // The live overlay, looked up among the loaded scene objects on first use.
    static LoadingController* instance(engine::World& world);

    engine::GameObject* objLoadingPanel = nullptr;  // the overlay: this object's first child
    engine::GameObject* objLoadingIcon =
        nullptr;               // the spinner: first child of the overlay's first child
    float rotateSpeed = 2.0f;  // degrees per frame
    float timeout = 20.0f;     // seconds

    void Awake() override;
    void Update() override;
    bool UpdateWanted() const override;
    void OnDestroy() override;

    void OnShow();
    void OnHide();

private:
    static inline LoadingController* instance_ = nullptr;
};

// The overlay on its own top canvas, under `parent`; the panel starts hidden.
LoadingController* CreateLoadingOverlay(engine::World& world, engine::GameObject* parent);

}  // namespace tessel

#pragma once
// The connectivity check before a level starts: with the remote check switched on and no
// network at all, the no-connection popup (this object's first child) opens instead.
#include "engine/object.h"

namespace engine {
class World;
}

namespace tessel {

class InternetChecker : public engine::Behaviour {
public:
    static inline InternetChecker* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // True when the caller may go on.
    bool IsCheckInternetAvailable();
    void OnTryAgain();
};

// The checker with its popup (inactive) under `canvas`.
InternetChecker* CreateInternetChecker(engine::World& world, engine::GameObject* canvas);

}  // namespace tessel

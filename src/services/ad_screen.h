#pragma once
// The full-screen ad as the player sees it when the simulated SDK runs unscripted: an
// "Advertisement" card over everything, the format, a countdown and a close button. It only
// draws the SDK's state and forwards the player's taps; the SDK decides what a close means.
#include "engine/object.h"

namespace engine {
class Button;
class Text;
class World;
}  // namespace engine

namespace tessel {

class AdNetwork;

class AdScreen : public engine::Behaviour {
public:
    static constexpr int kSortingOrder = 1000;

    engine::GameObject* overlay = nullptr;
    engine::Text* txtFormat = nullptr;
    engine::Text* txtCountdown = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Button* btnAd = nullptr;

    void Awake() override;
    void Update() override;
    void Refresh();

    // The SDK of the live ad service, or null.
    static AdNetwork* Network();
    // The persistent canvas "AdScreen" with its hidden overlay.
    static engine::GameObject* Create(engine::World& world);
};

// The simulated SDK's own mediation debugger: a sheet over everything listing the SDK's state
// and each ad unit's load state, open until its close button is pressed.
class MediationDebuggerScreen : public engine::Behaviour {
public:
    static constexpr int kSortingOrder = 1001;

    engine::GameObject* panel = nullptr;
    engine::Text* txtLines = nullptr;
    engine::Button* btnClose = nullptr;

    void Awake() override;
    void Update() override;

    // The persistent canvas "MediationDebugger" with its hidden panel.
    static engine::GameObject* Create(engine::World& world);
};

}  // namespace tessel

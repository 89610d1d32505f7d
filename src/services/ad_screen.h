#pragma once
// The full-screen ad as the player sees it when the simulated SDK runs unscripted: an
// "Advertisement" card over everything, the format, a countdown and a close button. While an
// interstitial cannot be closed yet, a ring counts down where the cross will be, and the cross
// shows only once it works. It only draws the SDK's state and forwards the player's taps; the
// SDK decides what a close means.
#include "engine/object.h"

namespace engine {
class Button;
class Image;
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
    // The countdown ring in the close button's place, and its seconds.
    engine::Image* imgCountdownRing = nullptr;
    engine::Text* txtRingSeconds = nullptr;

    void Awake() override;
    void Update() override;
    bool UpdateWanted() const override;
    void Refresh();
    // Whether the close cross is drawn (it is hidden, not just disabled, while it cannot close).
    bool closeVisible() const { return closeVisible_; }

    // The SDK of the live ad service, or null.
    static AdNetwork* Network();
    // The persistent canvas "AdScreen" with its hidden overlay.
    static engine::GameObject* Create(engine::World& world);

private:
    void ShowClose(bool visible);
    bool closeVisible_ = true;
    float countdownFrom_ = 0.0f;  // the countdown's length, taken when the ad appears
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
    bool UpdateWanted() const override;

    // The persistent canvas "MediationDebugger" with its hidden panel.
    static engine::GameObject* Create(engine::World& world);
};

}  // namespace tessel

#pragma once
// The remove-ads popup, opened from the banner's close button. Its own close button shows one
// second after it opens, so the offer is seen before it can be dismissed.
#include "engine/object.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace tessel {

class PopupRemoveAds : public engine::Behaviour {
public:
    static constexpr int noadsid = 1;
    static constexpr float kCloseDelay = 1.0f;

    engine::GameObject* goButtonClose = nullptr;
    engine::Button* button = nullptr;

    PopupRemoveAds();
    ~PopupRemoveAds() override;

    void OnEnable() override;
    void OnDestroy() override;

    void ShowHideButton();
    void OnHideTapped();
    // Removes ads and closes the popup.
    void OnChooseTapped();

private:
    void RequestExit();
};

// "PopupRemoveAds" under `canvas`, inactive.
engine::GameObject* BuildPopupRemoveAds(engine::World& world, engine::GameObject* canvas);
// Registers the "Popups/PopupRemoveAds" template that the service object places on its canvas.
void RegisterPopupRemoveAdsTemplate(engine::World& world);

}  // namespace tessel

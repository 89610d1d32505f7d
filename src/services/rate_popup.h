#pragma once
// The rating popup: five stars, a confirm button and a close button. Confirming stores that the
// player has answered; five stars hand over to the in-app review.
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace tessel {

class RatePopup : public engine::Behaviour {
public:
    // Run whenever the popup closes through its own buttons.
    static inline std::function<void()> actionClose;

    engine::Button* btnOk = nullptr;
    std::vector<engine::Button*> listButtons;  // first star to fifth
    std::string sprtEnable = "star_on";
    std::string sprtDisable = "star_off";
    int ratedStar = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void OnStarTapped(int index);
    void OnCloseTapped();
    void OnOkTapped();
    // The game's page in the app market.
    static void OnOpenStore();
    static std::string StoreUrl();
};

// The popup, inactive, on `canvas`; show it by activating its root (RatePopup's object).
RatePopup* CreateRatePopup(engine::World& world, engine::GameObject* canvas);
// "Popups/PopupRate", for placeholders that load it on first use.
void RegisterRatePopupTemplate(engine::World& world);

}  // namespace tessel

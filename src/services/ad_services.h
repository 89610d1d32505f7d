#pragma once
// Wiring of the ad layer: the persistent "AdService" object (ADBridge driving MaxManager), the
// rewarded loading popup and the full-screen ad screen, all kept across scene loads.
#include <string>

#include "platform/ad_network.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace tessel {

// Returns the "AdService" object. applicationId is the package identifier for the rating link.
engine::GameObject* CreateAdServices(engine::World& world, const AdNetworkSettings& sdk,
                                     std::string applicationId);
// The persistent canvas "AdCanvas" holding the "PopupVideoLoading" popup.
engine::GameObject* CreateVideoLoadingPopup(engine::World& world);

// Scripts the live SDK's next outcome for tests and the driver: `next` is "complete",
// "close_early", "fail" or "no_fill". Returns an error text, or "" when done.
std::string ScriptAds(bool fill, const std::string& next);

}  // namespace tessel

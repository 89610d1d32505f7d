#pragma once
// Covers a rewarded request while no video is ready: "Loading..." for a few seconds, then either
// the video starts or the not-ready notice shows, the caller's failure callback runs, and the
// panel closes.
#include <functional>
#include <string>

#include "engine/object.h"
#include "ui/action.h"

namespace engine {
class Text;
class World;
}  // namespace engine

namespace tessel {

class PopupVideoLoading : public engine::Behaviour {
public:
    static inline PopupVideoLoading* instance = nullptr;
    // The recorded instance, or the first one among the scene objects (remembered).
    static PopupVideoLoading* Instance(engine::World& world);

    engine::GameObject* loadingPanel = nullptr;  // the first child when left empty
    engine::Text* txtTitle = nullptr;
    std::string loadingText = "Loading...";
    std::string notReadyText = "Reward is not ready\nTry again";
    float showAdsTime = 3.0f;
    float showAdsFailedTime = 1.5f;
    Action actionShowVideo;
    std::function<void()> callbackVideoFail;

    void Awake() override;
    void OnDestroy() override;

    void DisplayVideoLoading(bool isShow);
    void CheckVideo();
    void CheckLoadingTimeout();
};

}  // namespace tessel

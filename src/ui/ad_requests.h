#pragma once
// What the low rooms ask of the ad layer: popups hide the banner while open and show it again,
// and the board offers a rewarded video for an ad-locked slot. The ad layer (services/ad_bridge.h)
// installs itself as `current` while it lives.
#include <functional>
#include <string_view>

namespace tessel {

class AdRequests {
public:
    using Callback = std::function<void()>;
    static inline AdRequests* current = nullptr;

    // onCompleted runs only when the video pays; onFailed (may be empty) when it cannot be shown
    // or is closed early.
    virtual void ShowRewarded(std::string_view placement, Callback onCompleted,
                              Callback onFailed = nullptr) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

protected:
    ~AdRequests() = default;
};

}  // namespace tessel

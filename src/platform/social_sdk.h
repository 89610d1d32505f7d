#pragma once
// The social SDK, in the shape of the usual ones: initialise with a completion callback and a
// callback for when the SDK's own screens cover or uncover the game, report app activation, and
// send app events. Ours writes its calls as JSON lines on the "social" SDK channel
// (analytics_backend.h). Completions arrive on the main-thread queue. Tests and the driver can
// make initialisation fail, make the next call throw, and cover or uncover the game.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics_backend.h"

namespace engine {
class MainThreadQueue;
}

namespace tessel {

class SocialSdk {
public:
    using InitDelegate = std::function<void()>;
    using CoverDelegate = std::function<void(bool isGameShown)>;

    static bool IsInitialized();
    // `onInit` runs at the queue's next pass, initialised or not (IsInitialized() tells).
    static void Init(engine::MainThreadQueue& queue, InitDelegate onInit, CoverDelegate onCover);
    // Written as the app event "activate_app".
    static void ActivateApp();
    static void SetAdvertiserTrackingEnabled(bool enabled);
    static void LogAppEvent(std::string_view name, std::optional<float> valueToSum = std::nullopt,
                            std::vector<AnalyticsParam> params = {});

    // Scripting.
    static void SetInitFails(bool fails);
    // The next SDK call (any of the above) throws std::runtime_error with `what`.
    static void ThrowOnNextCall(std::string what);
    // The SDK's screen covers the game (false) or hands it back (true).
    static void SimulateCover(bool isGameShown);

    static int activations();
    static int initCalls();
    static bool advertiserTrackingEnabled();
    static void Reset();
};

}  // namespace tessel

#include "platform/push_messaging.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "engine/log.h"

namespace tessel {
namespace {

// A listener is game code; one that throws must not keep the others from hearing, nor escape.
template <typename Listener, typename Arg>
void Notify(const std::vector<Listener>& listeners, const Arg& arg, const char* what) {
    // A listener may register another; deliver to the ones present now.
    const auto snapshot = listeners;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& listener : snapshot) {
        if (!listener) continue;
        try {
            listener(arg);
        } catch (const std::exception& e) {
            engine::Debug::LogError(
                fmt::format("push messaging: {} listener threw: {}", what, e.what()));
        } catch (...) {
            engine::Debug::LogError(fmt::format("push messaging: {} listener threw", what));
        }
    }
}

}  // namespace

void PushMessagingService::OnTokenReceived(TokenListener listener) {
    tokenListeners_.push_back(std::move(listener));
}

void PushMessagingService::OnMessageReceived(MessageListener listener) {
    messageListeners_.push_back(std::move(listener));
}

void PushMessagingService::DeliverToken(const std::string& token) {
    lastToken_ = token;
    Notify(tokenListeners_, token, "token");
}

void PushMessagingService::DeliverMessage(const std::string& from) {
    Notify(messageListeners_, from, "message");
}

}  // namespace tessel

#pragma once
// Push notification registration, in the shape of the usual messaging SDKs: the game registers
// for the device token and for incoming messages. There is no push provider on desktop, so the
// driver and tests deliver tokens and messages themselves.
#include <functional>
#include <string>
#include <vector>

namespace tessel {

class PushMessagingService {
public:
    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const std::string& from)>;

    // Listeners run in registration order; a listener registered late does not hear earlier
    // deliveries (LastToken() tells).
    void OnTokenReceived(TokenListener listener);
    void OnMessageReceived(MessageListener listener);

    void DeliverToken(const std::string& token);
    void DeliverMessage(const std::string& from);

    const std::string& LastToken() const { return lastToken_; }

private:
    std::vector<TokenListener> tokenListeners_;
    std::vector<MessageListener> messageListeners_;
    std::string lastToken_;
};

}  // namespace tessel

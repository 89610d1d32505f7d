/*
 * Drives the service by delivering tokens and messages by hand and recording what the listeners
 * hear. Each test builds its own service, so no listeners carry over. Between them the tests pin
 * down ordering, late registration, a listener that throws and a listener that registers another
 * during delivery.
 */
#include "platform/push_messaging.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"

namespace tessel {
namespace {

TEST(PushMessaging, ListenersHearDeliveriesInRegistrationOrder) {
    PushMessagingService push;
    std::vector<std::string> heard;
    push.OnTokenReceived([&](const std::string& token) { heard.push_back("a:" + token); });
    push.OnTokenReceived([&](const std::string& token) { heard.push_back("b:" + token); });
    push.OnMessageReceived([&](const std::string& from) { heard.push_back("m:" + from); });

    push.DeliverToken("tok-1");
    push.DeliverMessage("/topics/daily");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:tok-1", "b:tok-1", "m:/topics/daily"}));
    EXPECT_EQ(push.LastToken(), "tok-1");
}

TEST(PushMessaging, LateListenerMissesEarlierTokenButSeesLastToken) {
    PushMessagingService push;
    push.DeliverToken("early");
    std::vector<std::string> heard;
    // Registration does not replay the stored token; a late listener has to ask LastToken for it.
    push.OnTokenReceived([&](const std::string& token) { heard.push_back(token); });
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(push.LastToken(), "early");
    push.DeliverToken("later");
    EXPECT_EQ(heard, (std::vector<std::string>{"later"}));
}

TEST(PushMessaging, ThrowingListenerIsLoggedAndOthersStillHear) {
    engine::MemoryLogSink log;
    PushMessagingService push;
    int heard = 0;
    push.OnMessageReceived([](const std::string&) { throw std::runtime_error("bad handler"); });
    // Registered after the throwing one, so it is reached only if delivery goes on past the
    // exception.
    push.OnMessageReceived([&](const std::string&) { ++heard; });
    EXPECT_NO_THROW(push.DeliverMessage("sender"));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(log.Contains("bad handler"));
}

TEST(PushMessaging, ListenerAddedDuringDeliveryWaitsForTheNextOne) {
    PushMessagingService push;
    int inner = 0;
    // Adds a new inner listener on every delivery. "one" runs only the outer listener, as the copy
    // being walked predates the addition. "two" runs the outer and the first inner one, so the
    // count becomes 1, not 2.
    push.OnTokenReceived(
        [&](const std::string&) { push.OnTokenReceived([&](const std::string&) { ++inner; }); });
    push.DeliverToken("one");
    EXPECT_EQ(inner, 0);
    push.DeliverToken("two");
    EXPECT_EQ(inner, 1);
}

}  // namespace
}  // namespace tessel

/*
 * Checks the order and reach of event delivery, with a new bus in each test and handlers that
 * record their calls in locals. The later tests change the listener list from inside a running
 * handler, by adding, removing or emitting again, and compare the recorded calls with the expected
 * ones.
 */
#include "engine/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EventBus, EmitCallsListenersInRegistrationOrder) {
    EventBus bus;
    std::vector<int> calls;
    bus.Listen("win", [&] { calls.push_back(1); });
    bus.Listen("win", [&] { calls.push_back(2); });
    bus.Listen("lose", [&] { calls.push_back(99); });
    bus.Listen("win", [&] { calls.push_back(3); });
    bus.Emit("win");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bus.ListenerCount("win"), 3u);
    EXPECT_EQ(bus.ListenerCount("none"), 0u);
}

TEST(EventBus, StopListeningRemovesOnlyThatListener) {
    EventBus bus;
    std::vector<int> calls;
    bus.Listen("e", [&] { calls.push_back(1); });
    auto t2 = bus.Listen("e", [&] { calls.push_back(2); });
    bus.Listen("e", [&] { calls.push_back(3); });
    bus.StopListening("e", t2);
    bus.StopListening("other", t2);  // harmless
    bus.Emit("e");
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(EventBus, EmitOfUnknownEventDoesNothing) {
    EventBus bus;
    bus.Emit("nobody");
    EXPECT_EQ(bus.ListenerCount("nobody"), 0u);
}

TEST(EventBus, ListenerAddedDuringEmitWaitsForTheNextEmit) {
    EventBus bus;
    int late = 0;
    // Each run of the outer handler adds one more inner one, so a third emit would raise late by
    // two.
    bus.Listen("e", [&] { bus.Listen("e", [&] { ++late; }); });
    bus.Emit("e");
    EXPECT_EQ(late, 0);
    bus.Emit("e");
    EXPECT_EQ(late, 1);  // the one added in the first emit; the second emit added another
}

TEST(EventBus, ListenerRemovedByAnEarlierOneIsSkipped) {
    EventBus bus;
    std::vector<int> calls;
    // Declared ahead of the first handler, which captures it by reference and reads it only during
    // the emit, after the assignment below.
    EventBus::Token second = 0;
    bus.Listen("e", [&] {
        calls.push_back(1);
        bus.StopListening("e", second);
    });
    second = bus.Listen("e", [&] { calls.push_back(2); });
    bus.Listen("e", [&] { calls.push_back(3); });
    bus.Emit("e");
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(EventBus, ListenerMayRemoveItselfAndEmitAgain) {
    EventBus bus;
    std::vector<std::string> calls;
    EventBus::Token self = 0;
    self = bus.Listen("e", [&] {
        calls.push_back("once");
        // Removal has to come before the nested emit; the other way round, the handler would call
        // itself without end.
        bus.StopListening("e", self);
        bus.Emit("e");
    });
    bus.Listen("e", [&] { calls.push_back("always"); });
    bus.Emit("e");
    // The nested emit reaches only the remaining listener, then the outer emit continues.
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "always", "always"}));
}

}  // namespace
}  // namespace engine

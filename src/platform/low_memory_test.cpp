/*
 * Checks delivery order, isolation of a throwing listener and removal in the middle of a raise.
 * The listener list is shared by the whole process, so each test unsubscribes what it added.
 */
#include "platform/low_memory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tessel {
namespace {

TEST(LowMemory, RaiseCallsLiveListenersInOrderAndSurvivesAThrow) {
    std::vector<int> calls;
    LowMemory::Token a = LowMemory::Subscribe([&] { calls.push_back(1); });
    LowMemory::Token thrower = LowMemory::Subscribe([] { throw std::runtime_error("x"); });
    LowMemory::Token c = LowMemory::Subscribe([&] { calls.push_back(3); });
    LowMemory::Token b = LowMemory::Subscribe([&] { calls.push_back(2); });
    LowMemory::Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 2}));

    calls.clear();
    LowMemory::Unsubscribe(c);
    LowMemory::Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // The zero count below holds only if nothing else in the process is still subscribed.
    for (auto t : {a, thrower, b}) LowMemory::Unsubscribe(t);
    EXPECT_EQ(LowMemory::ListenerCount(), 0u);
}

TEST(LowMemory, ListenerRemovedDuringRaiseIsSkipped) {
    int second = 0;
    LowMemory::Token t2 = 0;
    // Captures t2 by reference, so when it runs it sees the token assigned on the next line, not
    // 0.
    LowMemory::Token t1 = LowMemory::Subscribe([&] { LowMemory::Unsubscribe(t2); });
    t2 = LowMemory::Subscribe([&] { ++second; });
    LowMemory::Raise();
    EXPECT_EQ(second, 0);
    LowMemory::Unsubscribe(t1);
}

}  // namespace
}  // namespace tessel

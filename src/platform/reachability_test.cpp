/*
 * Tests the classification rules on made-up interface lists, then the forced answer and the real
 * device query. The table cases need no network. The last two tests touch process-wide state or
 * the machine's own interfaces, so their outcome depends on where and in what order they run only
 * as far as they clean up and loopback is present.
 */
#include "platform/reachability.h"

#include <gtest/gtest.h>

namespace tessel {
namespace {

// One row of the table; the label is printed when the row fails, since the interface list alone
// would be hard to recognise.
struct ClassifyCase {
    const char* label;
    std::vector<NetworkInterfaceInfo> interfaces;
    NetworkReachability expected;
};

class ReachabilityClassify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ReachabilityClassify, NeedsAnInterfaceOtherThanLoopbackThatIsUpWithAnAddress) {
    EXPECT_EQ(Reachability::Classify(GetParam().interfaces), GetParam().expected)
        << GetParam().label;
}

// The interface initialisers follow the field order name, up, loopback, hasAddress. So {"eth0",
// true, false, false} is up, not loopback and without an address, which makes it unusable.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReachabilityClassify,
    ::testing::Values(ClassifyCase{"none", {}, NetworkReachability::NotReachable},
                      ClassifyCase{"loopback only",
                                   {{"lo", true, true, true}},
                                   NetworkReachability::NotReachable},
                      ClassifyCase{"ethernet down",
                                   {{"lo", true, true, true}, {"eth0", false, false, true}},
                                   NetworkReachability::NotReachable},
                      ClassifyCase{"ethernet up without address",
                                   {{"eth0", true, false, false}},
                                   NetworkReachability::NotReachable},
                      ClassifyCase{"ethernet up with address",
                                   {{"lo", true, true, true}, {"eth0", true, false, true}},
                                   NetworkReachability::ReachableViaLocalAreaNetwork},
                      ClassifyCase{"mobile data only",
                                   {{"rmnet0", true, false, true}},
                                   NetworkReachability::ReachableViaCarrierDataNetwork},
                      ClassifyCase{"mobile data and wifi",
                                   {{"wwan0", true, false, true}, {"wlan0", true, false, true}},
                                   NetworkReachability::ReachableViaLocalAreaNetwork}));

TEST(Reachability, ForcedAnswerWinsUntilCleared) {
    Reachability::Force(false);
    EXPECT_EQ(Reachability::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(Reachability::IsReachable());
    Reachability::Force(true);
    EXPECT_TRUE(Reachability::IsReachable());
    EXPECT_EQ(Reachability::Forced(), std::optional<bool>(true));
    // The forced answer outlives the test, so it has to be cleared here or later queries in this
    // process would still return it.
    Reachability::Force(std::nullopt);
    EXPECT_FALSE(Reachability::Forced().has_value());
    // Each side queries the device separately, so they agree only while the interfaces stay the
    // same between the two calls.
    EXPECT_EQ(Reachability::internetReachability(),
              Reachability::Classify(Reachability::ListInterfaces()));
}

TEST(Reachability, DeviceQueryListsTheLoopbackInterface) {
    // Every Linux machine has "lo"; the query must see it and mark it as loopback.
    bool sawLoopback = false;
    // Accumulates over all entries, because an interface can appear several times and one match is
    // enough.
    for (const auto& i : Reachability::ListInterfaces()) sawLoopback |= i.loopback && i.up;
    EXPECT_TRUE(sawLoopback);
}

}  // namespace
}  // namespace tessel

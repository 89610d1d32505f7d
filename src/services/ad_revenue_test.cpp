/*
 * Checks the revenue and milestone reports by calling MaxManager directly and then reading what
 * reached the analytics, attribution and social recorders, the log and the key-value store. Tests
 * drain the recorders with Take between steps, so an assertion sees only the events of its own
 * step. The ad counters are static fields of UserData, so the milestone tests set them before each
 * call. The last test goes through the bridge instead, to show that displaying ads leads to the
 * same reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/user_data.h"
#include "services/max_manager.h"
#include "support/ad_test_fixture.h"

namespace tessel {
namespace {

using testing::AdFixture;

// Network, unit and the default format match the values ExpectRevenueParams looks for, so a test
// using that helper passes only the revenue.
AdInfo Impression(double revenue, std::string format = "INTER") {
    AdInfo info;
    info.adUnitIdentifier = "0123456789abcda1";
    info.format = std::move(format);
    info.networkName = "Mintegral";
    info.revenue = revenue;
    return info;
}

class AdRevenueTest : public AdFixture {
protected:
    void SetUp() override {
        AdFixture::SetUp();
        Build();
        // Build may log on its own; clearing here lets the tests compare Lines() with an exact
        // list.
        log.Clear();
    }
    // Takes the log's entries and keeps only their text. Taking empties the log, which is why a
    // second call in a test returns just the lines written since the first.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (auto& l : log.Take()) out.push_back(l.text);
        return out;
    }
};

// Checks order as well as content, as it reads parameters by index. A failed size check leaves
// only this helper, not the calling test, but it does stop reads past the end of the vector.
void ExpectRevenueParams(const AnalyticsEventData& e, double revenue) {
    ASSERT_EQ(e.params.size(), 6u);
    const char* names[] = {"ad_platform", "ad_source", "ad_unit_name",
                           "ad_format",   "value",     "currency"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e.params[i].name, names[i]);
    EXPECT_EQ(std::get<std::string>(e.params[0].value), "AppLovin");
    EXPECT_EQ(std::get<std::string>(e.params[1].value), "Mintegral");
    EXPECT_EQ(std::get<std::string>(e.params[2].value), "0123456789abcda1");
    EXPECT_EQ(std::get<std::string>(e.params[3].value), "INTER");
    EXPECT_DOUBLE_EQ(std::get<double>(e.params[4].value), revenue);
    EXPECT_EQ(std::get<std::string>(e.params[5].value), "USD");
}

// The revenue has more digits than four decimals, so the full double and the rounded text can be
// told apart.
TEST_F(AdRevenueTest, EveryImpressionGoesToAnalyticsAndAttribution) {
    max->TrackAdRevenue(Impression(0.00123456));
    auto events = analytics.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "ad_impression");
    EXPECT_EQ(events[1].name, "ad_vexorn_impression");
    for (auto& e : events) {
        EXPECT_EQ(e.sdk, "analytics-direct");
        ExpectRevenueParams(e, 0.00123456);
    }
    auto reports = attribution.Take();
    ASSERT_EQ(reports.size(), 1u);
    const auto& p = reports[0].params;
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(std::get<std::string>(p[0].value), "Mintegral");
    EXPECT_DOUBLE_EQ(std::get<double>(p[2].value), 0.00123456);
    EXPECT_EQ(std::get<std::string>(p[3].value), "USD");
    // Indexes 4 to 9 repeat the six analytics parameters by name, but here even value is a string.
    const char* texts[] = {"ad_platform", "ad_source", "ad_unit_name",
                           "ad_format",   "value",     "currency"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p[4 + i].name, texts[i]);
        EXPECT_TRUE(std::holds_alternative<std::string>(p[4 + i].value)) << texts[i];
    }
    EXPECT_EQ(std::get<std::string>(p[8].value), "0.0012");
    EXPECT_EQ(std::get<std::string>(p[9].value), "USD");
}

TEST_F(AdRevenueTest, SmallRevenuesAddUpUntilTheThreshold) {
    max->TrackAdRevenue(Impression(0.005));
    // A default of -1 tells a missing key from a stored sum, above all for the 0 expected after
    // the reset.
    EXPECT_FLOAT_EQ(store.GetFloat("TaichiTroasCache", -1), 0.005f);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Value: 0.005", "Value previousTaichiTroasCache: 0",
                                        "Value currentTaichiTroasCache: 0.005"}));
    max->TrackAdRevenue(Impression(0.007));
    EXPECT_FLOAT_EQ(store.GetFloat("TaichiTroasCache", -1), 0.012f);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Value: 0.007", "Value previousTaichiTroasCache: 0.005",
                                        "Value currentTaichiTroasCache: 0.012"}));
    // Drops the four impression events of the first two calls, so the third call's events start at
    // index 0.
    analytics.Take();

    max->TrackAdRevenue(Impression(0.009));
    EXPECT_FLOAT_EQ(store.GetFloat("TaichiTroasCache", -1), 0.0f);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Value: 0.009", "Value previousTaichiTroasCache: 0.012",
                           "Value currentTaichiTroasCache: 0.021", "Value Log Taichi: 0.021"}));
    auto events = analytics.Take();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2].name, "Total_Ads_Revenue");
    EXPECT_EQ(events[3].name, "ads_revenue_0_02");
    // Repeats the arithmetic of TrackAdRevenue, widening the cached float and narrowing the sum,
    // because the reported double carries float rounding and would not equal a plain 0.021.
    float expected = static_cast<float>(0.009 + static_cast<double>(0.012f));
    for (int i = 2; i < 4; ++i) {
        ASSERT_EQ(events[i].params.size(), 2u);
        EXPECT_EQ(events[i].params[0].name, "value");
        EXPECT_DOUBLE_EQ(std::get<double>(events[i].params[0].value),
                         static_cast<double>(expected));
        EXPECT_NEAR(std::get<double>(events[i].params[0].value), 0.021, 1e-6);
        EXPECT_EQ(events[i].params[1].name, "currency");
        EXPECT_EQ(std::get<std::string>(events[i].params[1].value), "USD");
        EXPECT_EQ(events[i].sdk, "analytics-direct");
    }
}

TEST_F(AdRevenueTest, ThresholdIsComparedAfterNarrowingToFloat) {
    // 0.015f + 0.005 is just below 0.02 as a double, but exactly 0.02f as a float.
    store.SetFloat("TaichiTroasCache", 0.015f);
    ASSERT_LT(0.005 + static_cast<double>(0.015f), 0.02);
    max->TrackAdRevenue(Impression(0.005));
    EXPECT_NE(Find(analytics, "Total_Ads_Revenue"), nullptr);
    EXPECT_FLOAT_EQ(store.GetFloat("TaichiTroasCache", -1), 0.0f);

    analytics.Take();
    // The other side of the edge: 0.0199 plus 0.00009 is 0.01999, which stays below 0.02 even as a
    // float, so the sum is cached and nothing is reported.
    store.SetFloat("TaichiTroasCache", 0.0199f);
    max->TrackAdRevenue(Impression(0.00009));
    EXPECT_EQ(Find(analytics, "Total_Ads_Revenue"), nullptr);
    EXPECT_FLOAT_EQ(store.GetFloat("TaichiTroasCache", -1), static_cast<float>(0.00009 + 0.0199f));
}

TEST_F(AdRevenueTest, AdCountMilestones) {
    struct Case {
        int n;
        std::vector<std::string> events;
    };
    // Expected names are in milestone table order. 6 and 60 show that milestones come back as
    // multiples; 60 lacks 7 and 25, which do not divide it.
    const Case cases[] = {
        {1, {}},
        {3, {"watch_ads_3"}},
        {4, {}},
        {6, {"watch_ads_3"}},
        {7, {"watch_ads_7"}},
        {10, {"watch_ads_5", "watch_ads_10"}},
        {12, {"watch_ads_3", "watch_ads_12"}},
        {30, {"watch_ads_3", "watch_ads_5", "watch_ads_10", "watch_ads_15", "watch_ads_30"}},
        {60,
         {"watch_ads_3", "watch_ads_5", "watch_ads_10", "watch_ads_12", "watch_ads_15",
          "watch_ads_20", "watch_ads_30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // LogAdCountEvent increments before it tests, so the counter starts one short.
        UserData::adShowedCount = c.n - 1;
        max->LogAdCountEvent(Impression(0.004, "REWARDED"));
        EXPECT_EQ(UserData::adShowedCount, c.n);
        auto events = analytics.Take();
        std::vector<std::string> names;
        for (auto& e : events) {
            names.push_back(e.name);
            EXPECT_EQ(e.sdk, "analytics-direct");
            ASSERT_EQ(e.params.size(), 6u);
            EXPECT_EQ(std::get<std::string>(e.params[3].value), "REWARDED");
            EXPECT_DOUBLE_EQ(std::get<double>(e.params[4].value), 0.004);
        }
        EXPECT_EQ(names, c.events);
        std::vector<AnalyticsEventData> att = attribution.Take(), soc = social.Take();
        // Equal sizes must hold before the loop below indexes both vectors.
        ASSERT_EQ(att.size(), c.events.size());
        ASSERT_EQ(soc.size(), c.events.size());
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            EXPECT_EQ(att[i].name, c.events[i]);
            EXPECT_TRUE(att[i].params.empty());
            EXPECT_EQ(soc[i].name, c.events[i]);
            EXPECT_TRUE(soc[i].params.empty());
        }
    }
}

TEST_F(AdRevenueTest, FormatCounts) {
    struct Case {
        bool inter;
        int n;
        const char* event;  // "" for none
    };
    // 20 and 30 are multiples of table entries, and 12 and 15 are milestones for interstitials but
    // not for videos; the empty results show exact matching and two separate tables.
    const Case cases[] = {
        {true, 3, "watch_inter_3"},
        {true, 4, ""},
        {true, 5, "watch_inter_5"},
        {true, 7, "watch_inter_7"},
        {true, 12, "watch_inter_12"},
        {true, 15, "watch_inter_15"},
        {true, 20, ""},
        {true, 30, ""},
        {false, 3, "watch_rw_3"},
        {false, 10, "watch_rw_10"},
        {false, 12, ""},
        {false, 15, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inter ? "inter " : "video ") + std::to_string(c.n));
        if (c.inter) {
            UserData::adInterCount = c.n - 1;
            max->LogAdCampaignInter();
            EXPECT_EQ(UserData::adInterCount, c.n);
        } else {
            UserData::adVideoCount = c.n - 1;
            max->LogAdCampaignVideo();
            EXPECT_EQ(UserData::adVideoCount, c.n);
        }
        auto events = analytics.Take();
        if (std::string(c.event).empty()) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].name, c.event);
            EXPECT_TRUE(events[0].params.empty());
        }
    }
}

TEST_F(AdRevenueTest, EveryFormatsPaidImpressionIsTracked) {
    bridge->ShowBanner();
    Frames(2);
    RunUntil(12.0);
    bridge->ShowInterstitial("popup_win_home_tapped", nullptr, true);
    Frames(3);
    bridge->ShowRewarded("popup_more_coin_ad", nullptr);
    Frames(3);
    std::vector<std::string> formats;
    // An impression also logs ad_vexorn_impression with the same parameters, so filtering on one
    // name counts it once. The list keeps the order in which the formats were shown.
    for (auto& e : analytics.events()) {
        if (e.name == "ad_impression") formats.push_back(std::get<std::string>(e.params[3].value));
    }
    EXPECT_EQ(formats, (std::vector<std::string>{"BANNER", "INTER", "REWARDED"}));
}

}  // namespace
}  // namespace tessel

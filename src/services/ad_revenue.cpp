// Revenue and milestone reports of the ad driver: every paid impression, the summed small
// revenues past their threshold, and the counts of full-screen ads shown.
#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "data/analytics_event.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "platform/analytics_backend.h"
#include "platform/key_value_store.h"
#include "services/max_manager.h"

namespace tessel {
namespace {

// Divisors, not exact counts: LogAdCountEvent reports each entry that divides the running count,
// in this order. An entry must not be 0, as it is used with %.
constexpr int kAdCountMilestones[] = {3, 5, 7, 10, 12, 15, 20, 25, 30};
// Matched by equality, here and in the next table, so a count past the last entry reports nothing.
constexpr int kInterMilestones[] = {3, 5, 7, 10, 12, 15};
constexpr int kVideoMilestones[] = {3, 5, 7, 10};
// The attribution SDK's name for the mediation network in use.
constexpr const char* kAttributionMediationNetwork = "applovin_max";

template <std::size_t N>
bool Contains(const int (&values)[N], int n) {
    return std::find(std::begin(values), std::end(values), n) != std::end(values);
}

}  // namespace

std::vector<AnalyticsParam> AdRevenueParams(const AdInfo& impressionData) {
    return {
        AnalyticsEvent::Text("ad_platform", "AppLovin"),
        AnalyticsEvent::Text("ad_source", impressionData.networkName),
        AnalyticsEvent::Text("ad_unit_name", impressionData.adUnitIdentifier),
        AnalyticsEvent::Text("ad_format", impressionData.format),
        AnalyticsEvent::Double("value", impressionData.revenue),
        AnalyticsEvent::Text("currency", "USD"),
    };
}

void MaxManager::TrackAdRevenue(const AdInfo& impressionData) {
    double revenue = impressionData.revenue;
    auto params = AdRevenueParams(impressionData);
    AnalyticsEvent::LogDirect("ad_impression", params);
    AnalyticsEvent::LogDirect("ad_vexorn_impression", params);

    // Revenue goes twice here: event_revenue keeps the full double, while value is text rounded to
    // four decimals, so 0.00123456 becomes 0.0012.
    SubmitSdkEvent(SdkChannel::Attribution, "ad_revenue",
                   {
                       AnalyticsEvent::Text("monetization_network", impressionData.networkName),
                       AnalyticsEvent::Text("mediation_network", kAttributionMediationNetwork),
                       AnalyticsEvent::Double("event_revenue", revenue),
                       AnalyticsEvent::Text("currency_iso4217_code", "USD"),
                       AnalyticsEvent::Text("ad_platform", "AppLovin"),
                       AnalyticsEvent::Text("ad_source", impressionData.networkName),
                       AnalyticsEvent::Text("ad_unit_name", impressionData.adUnitIdentifier),
                       AnalyticsEvent::Text("ad_format", impressionData.format),
                       AnalyticsEvent::Text("value", fmt::format("{:.4f}", revenue)),
                       AnalyticsEvent::Text("currency", "USD"),
                   });

    float previous = Store().GetFloat(kTroasCacheKey, 0.0f);
    // The sum is made in double but narrowed before the comparison and the store. Near the
    // threshold this decides the outcome: 0.015f plus 0.005 is just under 0.02 as a double, yet
    // rounds to 0.02f and is reported.
    float current = static_cast<float>(revenue + static_cast<double>(previous));
    engine::Debug::Log(fmt::format("Value: {}", revenue));
    engine::Debug::Log(fmt::format("Value previousTaichiTroasCache: {}", previous));
    engine::Debug::Log(fmt::format("Value currentTaichiTroasCache: {}", current));
    if (current >= kTroasThreshold) {
        // The whole sum is reported and the cache starts again from zero, with no remainder
        // carried over: 0.012 cached plus 0.009 reports 0.021, not 0.02.
        LogTaichiTroasEvent(current);
        Store().SetFloat(kTroasCacheKey, 0.0f);
    } else {
        Store().SetFloat(kTroasCacheKey, current);
    }
}

void MaxManager::LogTaichiTroasEvent(float value) {
    engine::Debug::Log(fmt::format("Value Log Taichi: {}", value));
    std::vector<AnalyticsParam> params = {
        AnalyticsEvent::Double("value", static_cast<double>(value)),
        AnalyticsEvent::Text("currency", "USD"),
    };
    AnalyticsEvent::LogDirect("Total_Ads_Revenue", params);
    std::string threshold = kTroasThresholdText;
    // Event names take the threshold with an underscore, so 0.02 gives ads_revenue_0_02. The text
    // is a constant apart from the number compared, so the two must change together.
    std::replace(threshold.begin(), threshold.end(), '.', '_');
    AnalyticsEvent::LogDirect("ads_revenue_" + threshold, params);
}

// Counts this ad first, then tests the new total, so one ad can send several events: the 10th
// gives watch_ads_5 and watch_ads_10. Milestones repeat as multiples, so the 60th still matches
// seven entries.
void MaxManager::LogAdCountEvent(const AdInfo& impressionData) {
    UserData::adShowedCount += 1;
    int n = UserData::adShowedCount;
    for (int m : kAdCountMilestones) {
        if (n % m != 0) continue;
        std::string name = fmt::format("watch_ads_{}", m);
        AnalyticsEvent::LogDirect(name, AdRevenueParams(impressionData));
        // Attribution and social get the bare name; the revenue parameters go to analytics alone.
        SubmitSdkEvent(SdkChannel::Attribution, name, {});
        SubmitSdkEvent(SdkChannel::Social, name, {});
    }
}

// Reports only on an exact hit, so the 6th interstitial logs nothing although 3 divides it.
void MaxManager::LogAdCampaignInter() {
    UserData::adInterCount += 1;
    int n = UserData::adInterCount;
    if (Contains(kInterMilestones, n))
        AnalyticsEvent::LogDirect(fmt::format("watch_inter_{}", n), {});
}

void MaxManager::LogAdCampaignVideo() {
    UserData::adVideoCount += 1;
    int n = UserData::adVideoCount;
    if (Contains(kVideoMilestones, n)) AnalyticsEvent::LogDirect(fmt::format("watch_rw_{}", n), {});
}

}  // namespace tessel

// The stored leaderboard period ("keyRankListName" in the player store): any stored text is either
// refused with a reason or read into a period that the writer stores as the same period, and the
// checks and texts computed from a read period never fail hard.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "progression/rank_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessel;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string error;
    auto period = ParseRankListName(text, &error);
    if (!period) {
        if (error.empty()) fuzz::Broken("a refused period gives no reason");
        return 0;
    }
    if (!std::isfinite(period->startedTimestampSeconds))
        fuzz::Broken("a period with a start that is no number");
    std::string written = RankListNameToJson(*period);
    auto again = ParseRankListName(written, &error);
    if (!again) fuzz::Broken("the written period does not read back", error + "\n" + written);
    if (!(*again == *period)) fuzz::Broken("the written period reads as another period", written);

    const double now = 1'800'000'000.0;
    const std::string problem = RankPeriodProblem(*period, now);
    const std::string left =
        RankTimeEndText(period->startedTimestampSeconds + kRankPeriodSeconds - now);
    if (problem.empty()) {
        if (period->listNames.size() != static_cast<std::size_t>(kRankLines))
            fuzz::Broken("a usable period without 50 names");
        if (period->startedTimestampSeconds < 0)
            fuzz::Broken("a usable period that starts before 1970");
        // A usable period ends within eight days.
        if (left.size() > 11 && left.rfind("<color", 0) != 0)
            fuzz::Broken("a usable period far from its end", left);
    }
    return 0;
}

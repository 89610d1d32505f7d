// The stored season record ("SeasonMasterData" in the player store) and the stored season table
// ("keySummerPassRewardDataJson"): any stored text is either refused with a reason or read into a
// record that the writer stores as the same record; the checks on a read record never fail hard.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/local_date_time.h"
#include "data/user_data.h"
#include "fuzz_check.h"
#include "progression/season_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessel;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The date-time reader on its own, since the record gives it only one member's text.
    if (auto moment = ParseIso8601(text)) {
        std::string formatted = FormatIso8601(*moment);
        auto again = ParseIso8601(formatted);
        if (!again || !(*again == *moment))
            fuzz::Broken("a formatted date-time reads differently", formatted);
    }

    std::string tableError;
    if (auto table = ParseDataSeason(text, &tableError)) {
        std::string written = DataSeasonToJson(*table);
        auto again = ParseDataSeason(written, &tableError);
        if (!again)
            fuzz::Broken("the written table does not read back", tableError + "\n" + written);
        if (!(*again == *table)) fuzz::Broken("the written table reads as another table", written);
        for (const auto& tier : table->data) {
            SeasonItemReward(tier.free);
            SeasonItemReward(tier.premium);
        }
    } else if (tableError.empty()) {
        fuzz::Broken("a refused table gives no reason");
    }

    std::string error;
    auto first = ParseSeasonMasterData(text, &error);
    if (!first) {
        if (error.empty()) fuzz::Broken("a refused record gives no reason");
        return 0;
    }
    // Whatever the record says, the plausibility check answers without trouble.
    SeasonRecordProblem(*first, 1'800'000'000, 31);
    std::string written = SeasonMasterDataToJson(*first);
    std::string error2;
    auto second = ParseSeasonMasterData(written, &error2);
    if (!second) fuzz::Broken("the written record does not read back", error2 + "\n" + written);
    if (!(*second == *first)) fuzz::Broken("the written record reads as another record", written);
    if (SeasonMasterDataToJson(*second) != written)
        fuzz::Broken("writing the same record twice differs", written);
    return 0;
}

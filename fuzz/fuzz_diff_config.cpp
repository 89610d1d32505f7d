// The difficulty table (authored, and replaceable by the remote "diff_config" text): any text is
// either rejected with a message or read into a table that validates the same way after a trip
// through the writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "supply/difficulty_bounds.h"
#include "supply/difficulty_data.h"

// Broken aborts and does not return, so each check may rely on the ones before it, including the
// dereferences after a null test. Rejected input is a normal outcome and returns 0 as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessel;
    // The input has no terminating zero and may contain zero bytes, so its length has to travel
    // with it.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    DifficultyParseResult first = ParseDifficultSpawnData(text);
    if (!first.data) {
        // Empty text means "no table" and is the one rejection without a message.
        if (first.error.empty() && !text.empty()) fuzz::Broken("a rejected table has no message");
        return 0;
    }
    if (!first.error.empty()) fuzz::Broken("an accepted table carries an error", first.error);

    const std::vector<EnumConfigDiffTypeOfMap> all{EnumConfigDiffTypeOfMap::Easy,
                                                   EnumConfigDiffTypeOfMap::Medium,
                                                   EnumConfigDiffTypeOfMap::Hard};
    // Validated twice: once with all three classes required and once with none. A table holding
    // only Easy fails the first for its missing classes but can pass the second, so its limits are
    // still checked below.
    std::string problems = ValidateDifficultSpawnData(*first.data, all);
    std::string problemsNoneNeeded = ValidateDifficultSpawnData(*first.data, {});
    for (EnumConfigDiffTypeOfMap type : all) {
        const DifficultSpawnPercentConfig* found = FindDifficulty(*first.data, type);
        if (found && found->difficultyType != type)
            fuzz::Broken("FindDifficulty gave another class");
        if (!found && problems.empty()) fuzz::Broken("a missing class passed validation");
    }

    // A table that passes may never ask for more than the board can hold.
    if (problemsNoneNeeded.empty()) {
        namespace bounds = difficulty_bounds;
        // Reading alone does not promise these limits, so they are tested only on a table that
        // validation accepted.
        const auto& records = first.data->listDifficultConfigs;
        if (records.size() > static_cast<std::size_t>(bounds::kMaxRecords)) {
            fuzz::Broken("a table of too many records passed");
        }
        for (const auto& record : records) {
            if (record.percentSameColorTypeInColumn.size() >
                    static_cast<std::size_t>(bounds::kMaxEntries) ||
                record.percentAmountHexaInColumn.size() >
                    static_cast<std::size_t>(bounds::kMaxEntries)) {
                fuzz::Broken("a list of too many entries passed");
            }
            for (const auto& e : record.percentSameColorTypeInColumn) {
                if (e.value > bounds::kMaxColorsInStack || e.percent > bounds::kMaxWeight) {
                    fuzz::Broken("a colour count or weight beyond the limits passed");
                }
            }
            for (const auto& e : record.percentAmountHexaInColumn) {
                // Checking the low end of the range against 1 and the high end against the cap
                // bounds every count in between when the range is in order.
                if (e.valueMin < 1 || e.valueMax > bounds::kMaxDrawnTiles ||
                    e.percent > bounds::kMaxWeight) {
                    fuzz::Broken("a tile count or weight beyond the limits passed");
                }
            }
        }
    }

    // Tables that failed validation take this trip too: whatever can be read must survive being
    // written.
    std::string written = DifficultSpawnDataToJson(*first.data);
    DifficultyParseResult second = ParseDifficultSpawnData(written);
    if (!second.data)
        fuzz::Broken("the written table does not read back", second.error + "\n" + written);
    if (!(*second.data == *first.data))
        fuzz::Broken("the written table reads as another table", written);
    // Compared with the first written text, not with the input, whose spacing or layout may differ
    // from the writer's.
    if (DifficultSpawnDataToJson(*second.data) != written)
        fuzz::Broken("writing the same table twice differs", written);
    // The message texts themselves are compared, so a failing table must fail with the same words
    // after the trip, not merely fail again.
    if (ValidateDifficultSpawnData(*second.data, all) != problems ||
        ValidateDifficultSpawnData(*second.data, {}) != problemsNoneNeeded) {
        fuzz::Broken("validation changed across the writer", written);
    }
    return 0;
}

/*
 * Pins down the reading, writing and checking of difficulty tables, down to the exact wording of
 * the error texts. Most validation cases start from GoodTable, change one thing and compare the
 * whole returned text, so an extra line fails as well as a missing one. The parsing tests mostly
 * use literal JSON instead. The last test loads the authored assets/Difficulty.json and holds it
 * to the same rules and to the writer's form. When a limit or a message changes, the expected
 * strings here have to change with it.
 */
#include "supply/difficulty_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "supply/difficulty_bounds.h"

namespace tessel {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using D = EnumConfigDiffTypeOfMap;

// Arguments follow the order of the struct's fields. In the braced lists {70, 1} is a percent and
// a value, and {60, 2, 3} a percent, a valueMin and a valueMax.
DifficultSpawnPercentConfig Record(D type, int match, int need,
                                   std::vector<PercentValueConfig> same,
                                   std::vector<PercentRangeValueConfig> amount) {
    DifficultSpawnPercentConfig r;
    r.difficultyType = type;
    r.percentMatchHexaColorOnMap = match;
    r.percentNowMatchHexaColorOnMapInNeed = need;
    r.percentSameColorTypeInColumn = std::move(same);
    r.percentAmountHexaInColumn = std::move(amount);
    return r;
}

// The sound table that the validation tests break. Its records stand in enum order, so index 1 is
// Medium and index 2 is Hard, and the tests below address them by those indexes. The weights of
// each list add up to 100 here, though the validator asks just for a total other than 0.
DifficultSpawnData GoodTable() {
    DifficultSpawnData d;
    d.listDifficultConfigs = {
        Record(D::Easy, 80, 70, {{70, 1}, {30, -1}}, {{60, 2, 3}, {40, 3, 4}}),
        Record(D::Medium, 60, 50, {{50, 1}, {50, -1}}, {{50, 3, 5}, {50, 4, 6}}),
        Record(D::Hard, 40, 30, {{30, 1}, {40, 2}, {30, -1}}, {{40, 4, 6}, {60, 5, 8}}),
    };
    return d;
}

// The match weights differ from their default of 50 and the class from Easy, so a member that
// isn't read shows up. The tile weights sum to 90: weights are relative and needn't reach 100.
TEST(DifficultyData, ParsesEveryMember) {
    DifficultyParseResult r = ParseDifficultSpawnData(R"({"listDifficultConfigs": [
      {"difficultyType": 2, "percentMatchHexaColorOnMap": 35, "percentNowMatchHexaColorOnMapInNeed": 65,
       "percentSameColorTypeInColumn": [{"percent": 50, "value": 1}, {"percent": 50, "value": -1}],
       "percentAmountHexaInColumn": [{"percent": 30, "valueMin": 2, "valueMax": 4}, {"percent": 60, "valueMin": 5, "valueMax": 5}]}
    ]})");
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(r.data->listDifficultConfigs.size(), 1u);
    const DifficultSpawnPercentConfig& c = r.data->listDifficultConfigs[0];
    EXPECT_EQ(c.difficultyType, D::Hard);
    EXPECT_EQ(c.percentMatchHexaColorOnMap, 35);
    EXPECT_EQ(c.percentNowMatchHexaColorOnMapInNeed, 65);
    ASSERT_EQ(c.percentSameColorTypeInColumn.size(), 2u);
    EXPECT_EQ(c.percentSameColorTypeInColumn[1].percent, 50);
    EXPECT_EQ(c.percentSameColorTypeInColumn[1].value, -1);
    ASSERT_EQ(c.percentAmountHexaInColumn.size(), 2u);
    EXPECT_EQ(c.percentAmountHexaInColumn[0].percent, 30);
    EXPECT_EQ(c.percentAmountHexaInColumn[0].valueMin, 2);
    EXPECT_EQ(c.percentAmountHexaInColumn[0].valueMax, 4);
    EXPECT_EQ(c.percentAmountHexaInColumn[1].percent, 60);
}

TEST(DifficultyData, AbsentMembersKeepDefaultsAndOtherNamesAreIgnored) {
    // "DifficultyType" is not "difficultyType": member names match case and all.
    DifficultyParseResult r = ParseDifficultSpawnData(R"({"version": 3, "listDifficultConfigs": [
      {"DifficultyType": 2, "note": "tuned", "percentSameColorTypeInColumn": [{"value": 2, "weight": 9}]},
      {"difficultyType": 1, "percentAmountHexaInColumn": [{"percent": 10}]}
    ]})");
    ASSERT_TRUE(r.data) << r.error;
    ASSERT_EQ(r.data->listDifficultConfigs.size(), 2u);
    const auto& first = r.data->listDifficultConfigs[0];
    // The record gives its 2 under a name that isn't read, so it ends up as Easy, the default,
    // without an error.
    EXPECT_EQ(first.difficultyType, D::Easy);
    EXPECT_EQ(first.percentMatchHexaColorOnMap, 50);
    EXPECT_EQ(first.percentNowMatchHexaColorOnMapInNeed, 50);
    ASSERT_EQ(first.percentSameColorTypeInColumn.size(), 1u);
    EXPECT_EQ(first.percentSameColorTypeInColumn[0].percent, 0);
    EXPECT_EQ(first.percentSameColorTypeInColumn[0].value, 2);
    EXPECT_TRUE(first.percentAmountHexaInColumn.empty());
    const auto& second = r.data->listDifficultConfigs[1];
    EXPECT_EQ(second.difficultyType, D::Medium);
    ASSERT_EQ(second.percentAmountHexaInColumn.size(), 1u);
    EXPECT_EQ(second.percentAmountHexaInColumn[0].percent, 10);
    // Parsing lets a valueMin of 0 through; ValidateDifficultSpawnData would refuse it as a stack
    // without tiles.
    EXPECT_EQ(second.percentAmountHexaInColumn[0].valueMin, 0);
    EXPECT_EQ(second.percentAmountHexaInColumn[0].valueMax, 0);

    // An object without the list is a table with no records, unlike empty text, which gives no
    // table.
    DifficultyParseResult noList = ParseDifficultSpawnData("{}");
    ASSERT_TRUE(noList.data) << noList.error;
    EXPECT_TRUE(noList.data->listDifficultConfigs.empty());
}

// Empty text is the one input that yields neither a table nor an error. Blanks don't count as
// empty: three spaces are a syntax error in the next test.
TEST(DifficultyData, EmptyTextMeansNoTable) {
    DifficultyParseResult r = ParseDifficultSpawnData("");
    EXPECT_FALSE(r.data);
    EXPECT_EQ(r.error, "");
}

TEST(DifficultyData, WrongTypesNameTheMember) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Several of these sit close to input that passes. 40.5 isn't cut to 40, true isn't taken as
    // 1, and a null member is an error although an absent one isn't. 99999999999 is an integer in
    // JSON but doesn't fit an int. Columns count from 1 and point just past the end of cut-off
    // text: three blanks give column 4, and the 26 characters up to the open bracket give 27.
    const Case cases[] = {
        {"[]", "(top level): expected an object, found an array"},
        {"   ", "not valid JSON (line 1, column 4)"},
        {R"({"listDifficultConfigs": [})", "not valid JSON (line 1, column 27)"},
        {R"({"listDifficultConfigs": {}})",
         "listDifficultConfigs: expected an array, found an object"},
        {R"({"listDifficultConfigs": [{}, 5]})",
         "listDifficultConfigs[1]: expected an object, found an integer"},
        {R"({"listDifficultConfigs": [{"difficultyType": "1"}]})",
         "listDifficultConfigs[0].difficultyType: expected an integer, found a string"},
        {R"({"listDifficultConfigs": [{"difficultyType": 3}]})",
         "listDifficultConfigs[0].difficultyType: 3 is not 0, 1 or 2"},
        {R"({"listDifficultConfigs": [{"difficultyType": -1}]})",
         "listDifficultConfigs[0].difficultyType: -1 is not 0, 1 or 2"},
        {R"({"listDifficultConfigs": [{}, {"percentMatchHexaColorOnMap": 40.5}]})",
         "listDifficultConfigs[1].percentMatchHexaColorOnMap: expected an integer, found a "
         "fraction"},
        {R"({"listDifficultConfigs": [{"percentNowMatchHexaColorOnMapInNeed": true}]})",
         "listDifficultConfigs[0].percentNowMatchHexaColorOnMapInNeed: expected an integer, found "
         "a boolean"},
        {R"({"listDifficultConfigs": [{"percentSameColorTypeInColumn": {"percent": 1}}]})",
         "listDifficultConfigs[0].percentSameColorTypeInColumn: expected an array, found an "
         "object"},
        {R"({"listDifficultConfigs": [{"percentSameColorTypeInColumn": [{"percent": 1}, 2]}]})",
         "listDifficultConfigs[0].percentSameColorTypeInColumn[1]: expected an object, found an "
         "integer"},
        {R"({"listDifficultConfigs": [{"percentSameColorTypeInColumn": [{"percent": "50"}]}]})",
         "listDifficultConfigs[0].percentSameColorTypeInColumn[0].percent: expected an integer, "
         "found a string"},
        {R"({"listDifficultConfigs": [{"percentAmountHexaInColumn": [{"percent": 1, "valueMin": 2, "valueMax": 3}, {"valueMin": null}]}]})",
         "listDifficultConfigs[0].percentAmountHexaInColumn[1].valueMin: expected an integer, "
         "found null"},
        {R"({"listDifficultConfigs": [{"percentAmountHexaInColumn": [{"valueMax": 99999999999}]}]})",
         "listDifficultConfigs[0].percentAmountHexaInColumn[0].valueMax: 99999999999 is out of "
         "range"},
    };
    for (const Case& c : cases) {
        DifficultyParseResult r = ParseDifficultSpawnData(c.text);
        // No table may come back even where good parts precede the bad one, as with {} before 5.
        EXPECT_FALSE(r.data) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

// Medium appears with 11 and again with 33, and the lookup must give 11. A search from the end, or
// a map in which later records overwrite earlier ones, would return 33.
TEST(DifficultyData, TheFirstRecordOfAClassWins) {
    DifficultyParseResult r = ParseDifficultSpawnData(R"({"listDifficultConfigs": [
      {"difficultyType": 1, "percentMatchHexaColorOnMap": 11},
      {"difficultyType": 0, "percentMatchHexaColorOnMap": 22},
      {"difficultyType": 1, "percentMatchHexaColorOnMap": 33}
    ]})");
    ASSERT_TRUE(r.data) << r.error;
    const DifficultSpawnPercentConfig* medium = FindDifficulty(*r.data, D::Medium);
    ASSERT_NE(medium, nullptr);
    // Compares addresses: the result has to be the record inside the table, not a copy. r must
    // therefore outlive medium and easy.
    EXPECT_EQ(medium, &r.data->listDifficultConfigs[0]);
    EXPECT_EQ(medium->percentMatchHexaColorOnMap, 11);
    const DifficultSpawnPercentConfig* easy = FindDifficulty(*r.data, D::Easy);
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(easy->percentMatchHexaColorOnMap, 22);
    EXPECT_EQ(FindDifficulty(*r.data, D::Hard), nullptr);
}

TEST(DifficultyData, WritesMembersInFieldOrderAndReadsThemBack) {
    DifficultSpawnData table = GoodTable();
    std::string text = DifficultSpawnDataToJson(table);
    DifficultyParseResult r = ParseDifficultSpawnData(text);
    ASSERT_TRUE(r.data) << r.error;
    // Compares every field through the defaulted operators, so a member the writer drops shows up
    // wherever its value in GoodTable differs from the default.
    EXPECT_TRUE(*r.data == table);

    // Parsed again as ordered_json, since plain json would sort the keys and hide the order in
    // which the text was written.
    ordered_json j = ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j["listDifficultConfigs"][2].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"difficultyType", "percentMatchHexaColorOnMap",
                                              "percentNowMatchHexaColorOnMapInNeed",
                                              "percentSameColorTypeInColumn",
                                              "percentAmountHexaInColumn"}));
    EXPECT_EQ(j["listDifficultConfigs"][2]["percentAmountHexaInColumn"][1].dump(),
              R"({"percent":60,"valueMin":5,"valueMax":8})");
    EXPECT_EQ(j["listDifficultConfigs"][0]["percentSameColorTypeInColumn"][1].dump(),
              R"({"percent":30,"value":-1})");
}

TEST(DifficultyData, ValidationAcceptsASoundTable) {
    EXPECT_EQ(ValidateDifficultSpawnData(GoodTable(), {D::Easy, D::Medium, D::Hard, D::Easy}), "");
    // A table without records is fine as long as no class is needed; the same table with Easy
    // needed would get a line.
    EXPECT_EQ(ValidateDifficultSpawnData(DifficultSpawnData{}, {}), "");
}

// All cases but the last break a single rule, and must not trip a second one by accident, because
// the full text is compared.
TEST(DifficultyData, ValidationNamesTheRecordAndTheMember) {
    struct Case {
        const char* name;
        std::function<void(DifficultSpawnData&)> breakIt;
        std::vector<D> needed;
        const char* error;
    };
    auto rec = [](DifficultSpawnData& d, int i) -> DifficultSpawnPercentConfig& {
        return d.listDifficultConfigs[static_cast<std::size_t>(i)];
    };
    const std::vector<D> all = {D::Easy, D::Medium, D::Hard};
    // The values are picked to trip one check each. A weight of -5 leaves Easy's other tile
    // weight, 60, in the total, so the line about zero weights stays away. A valueMin of 7 passes
    // the lower bound but is above the 6 of its own entry. A valueMin of 0 is below the 3 beside
    // it, so it breaks the rule on stacks without tiles and not the one on order.
    std::vector<Case> cases = {
        {"empty colour-count list",
         [&](DifficultSpawnData& d) { rec(d, 1).percentSameColorTypeInColumn.clear(); }, all,
         "listDifficultConfigs[1] (Medium).percentSameColorTypeInColumn: the list is empty"},
        {"empty tile-count list",
         [&](DifficultSpawnData& d) { rec(d, 2).percentAmountHexaInColumn.clear(); }, all,
         "listDifficultConfigs[2] (Hard).percentAmountHexaInColumn: the list is empty"},
        {"negative weight",
         [&](DifficultSpawnData& d) { rec(d, 0).percentAmountHexaInColumn[1].percent = -5; }, all,
         "listDifficultConfigs[0] (Easy).percentAmountHexaInColumn[1].percent: -5 is negative"},
        {"negative colour weight",
         [&](DifficultSpawnData& d) { rec(d, 2).percentSameColorTypeInColumn[2].percent = -1; },
         all,
         "listDifficultConfigs[2] (Hard).percentSameColorTypeInColumn[2].percent: -1 is negative"},
        {"weights that are all zero",
         [&](DifficultSpawnData& d) {
             // Every weight has to go: with 50 and 0 the total would be 50 and the list would
             // pass.
             for (auto& e : rec(d, 1).percentSameColorTypeInColumn) e.percent = 0;
         },
         all, "listDifficultConfigs[1] (Medium).percentSameColorTypeInColumn: every percent is 0"},
        {"minimum above maximum",
         [&](DifficultSpawnData& d) { rec(d, 2).percentAmountHexaInColumn[0].valueMin = 7; }, all,
         "listDifficultConfigs[2] (Hard).percentAmountHexaInColumn[0].valueMin: 7 is above "
         "valueMax 6"},
        {"stacks without tiles",
         [&](DifficultSpawnData& d) { rec(d, 0).percentAmountHexaInColumn[0].valueMin = 0; }, all,
         "listDifficultConfigs[0] (Easy).percentAmountHexaInColumn[0].valueMin: 0 leaves a stack "
         "without tiles"},
        {"colour count below -1",
         [&](DifficultSpawnData& d) { rec(d, 0).percentSameColorTypeInColumn[0].value = -2; }, all,
         "listDifficultConfigs[0] (Easy).percentSameColorTypeInColumn[0].value: -2 is below -1"},
        {"match weight above 100",
         [&](DifficultSpawnData& d) { rec(d, 1).percentMatchHexaColorOnMap = 101; }, all,
         "listDifficultConfigs[1] (Medium).percentMatchHexaColorOnMap: 101 is outside 0..100"},
        {"need weight below 0",
         [&](DifficultSpawnData& d) { rec(d, 2).percentNowMatchHexaColorOnMapInNeed = -1; }, all,
         "listDifficultConfigs[2] (Hard).percentNowMatchHexaColorOnMapInNeed: -1 is outside "
         "0..100"},
        {"a needed class without a record",
         [&](DifficultSpawnData& d) {
             // Removes Medium. The needed list of this case names that class twice, yet one line
             // is expected.
             d.listDifficultConfigs.erase(d.listDifficultConfigs.begin() + 1);
         },
         {D::Medium, D::Easy, D::Medium},
         "listDifficultConfigs: no record for Medium (1)"},
        {"several problems, one line each",
         [&](DifficultSpawnData& d) {
             // The expected lines follow the validator's order, records first and missing classes
             // after them, whatever order the damage is done in.
             rec(d, 0).percentAmountHexaInColumn.clear();
             d.listDifficultConfigs.pop_back();
         },
         all,
         "listDifficultConfigs[0] (Easy).percentAmountHexaInColumn: the list is empty\n"
         "listDifficultConfigs: no record for Hard (2)"},
    };
    for (const Case& c : cases) {
        DifficultSpawnData d = GoodTable();
        c.breakIt(d);
        EXPECT_EQ(ValidateDifficultSpawnData(d, c.needed), c.error) << c.name;
    }
    // A class nobody needs may be missing.
    DifficultSpawnData easyOnly = GoodTable();
    easyOnly.listDifficultConfigs.resize(1);
    EXPECT_EQ(ValidateDifficultSpawnData(easyOnly, {D::Easy}), "");
}

// Counts are held to what the board can hold: each limit itself passes, one past it is refused.
TEST(DifficultyData, CountsBeyondTheBoardsLimitsAreRefused) {
    namespace bounds = difficulty_bounds;
    // The error texts spell out 62, 9, 10001, 65 and 17, while the limits come from
    // difficulty_bounds.h. Changing a constant there makes these strings fail until they are
    // brought into line.
    struct Case {
        const char* name;
        std::function<void(DifficultSpawnData&, int)> set;  // puts the count at the given value
        int limit;
        const char* error;  // for limit + 1
    };
    const std::vector<Case> cases = {
        {"tiles a stack draws",
         [](DifficultSpawnData& d, int n) {
             d.listDifficultConfigs[2].percentAmountHexaInColumn[1].valueMax = n;
         },
         bounds::kMaxDrawnTiles,
         "listDifficultConfigs[2] (Hard).percentAmountHexaInColumn[1].valueMax: 62 is above 61 "
         "(a stack holds at most 64 tiles, 3 of them the bonus of a nearly full board)"},
        {"colours of a stack",
         [](DifficultSpawnData& d, int n) {
             d.listDifficultConfigs[0].percentSameColorTypeInColumn[0].value = n;
         },
         bounds::kMaxColorsInStack,
         "listDifficultConfigs[0] (Easy).percentSameColorTypeInColumn[0].value: 9 is above the 8 "
         "tile colours"},
        {"a tile-count weight",
         [](DifficultSpawnData& d, int n) {
             d.listDifficultConfigs[1].percentAmountHexaInColumn[0].percent = n;
         },
         bounds::kMaxWeight,
         "listDifficultConfigs[1] (Medium).percentAmountHexaInColumn[0].percent: 10001 is above "
         "10000"},
        {"a colour-count weight",
         [](DifficultSpawnData& d, int n) {
             d.listDifficultConfigs[1].percentSameColorTypeInColumn[1].percent = n;
         },
         bounds::kMaxWeight,
         "listDifficultConfigs[1] (Medium).percentSameColorTypeInColumn[1].percent: 10001 is "
         "above 10000"},
        {"entries of a tile-count list",
         [](DifficultSpawnData& d, int n) {
             // Grows the list from two entries by repeating a valid one, weight 1 for exactly 2
             // tiles, so the count alone is at fault. At 65 the validator skips the entry checks
             // and reports a single line.
             d.listDifficultConfigs[0].percentAmountHexaInColumn.resize(static_cast<std::size_t>(n),
                                                                        {1, 2, 2});
         },
         bounds::kMaxEntries,
         "listDifficultConfigs[0] (Easy).percentAmountHexaInColumn: 65 entries, at most 64"},
        {"entries of a colour-count list",
         [](DifficultSpawnData& d, int n) {
             d.listDifficultConfigs[2].percentSameColorTypeInColumn.resize(
                 static_cast<std::size_t>(n), {1, 1});
         },
         bounds::kMaxEntries,
         "listDifficultConfigs[2] (Hard).percentSameColorTypeInColumn: 65 entries, at most 64"},
        {"records",
         [](DifficultSpawnData& d, int n) {
             auto& list = d.listDifficultConfigs;
             // Appends copies of Easy. Repeated classes are allowed, and Medium and Hard stay at 1
             // and 2, so 16 records still serve all the needed classes.
             list.resize(static_cast<std::size_t>(n), list[0]);
         },
         bounds::kMaxRecords, "listDifficultConfigs: 17 records, at most 16"},
    };
    for (const Case& c : cases) {
        DifficultSpawnData atLimit = GoodTable();
        c.set(atLimit, c.limit);
        EXPECT_EQ(ValidateDifficultSpawnData(atLimit, {D::Easy, D::Medium, D::Hard}), "") << c.name;
        DifficultSpawnData over = GoodTable();
        c.set(over, c.limit + 1);
        EXPECT_EQ(ValidateDifficultSpawnData(over, {}), c.error) << c.name;
    }

    // The remote table that asked for stacks of a million tiles.
    DifficultyParseResult huge = ParseDifficultSpawnData(R"({"listDifficultConfigs":[
        {"difficultyType":0,"percentSameColorTypeInColumn":[{"percent":1,"value":1}],
         "percentAmountHexaInColumn":[{"percent":1,"valueMin":1000000,"valueMax":1000000}]}]})");
    // The parser takes the million, since it fits an int and reading checks no sizes; refusing it
    // is up to the validator.
    ASSERT_TRUE(huge.data) << huge.error;
    EXPECT_NE(ValidateDifficultSpawnData(*huge.data, {}).find("valueMax: 1000000 is above 61"),
              std::string::npos);
}

TEST(DifficultyData, EveryPrefixOfATableFailsCleanly) {
    std::string text = DifficultSpawnDataToJson(GoodTable());
    // Starts at 1, as the empty prefix isn't an error, and ends two characters short of the full
    // text. A prefix one character short would still be complete JSON if the text closes with a
    // newline.
    for (std::size_t n = 1; n + 1 < text.size(); ++n) {
        DifficultyParseResult r = ParseDifficultSpawnData(std::string_view(text).substr(0, n));
        ASSERT_FALSE(r.data) << n;
        // rfind with position 0 can match at the start alone, so this is a starts-with test.
        // Asking for the syntax message makes sure that a cut table isn't taken for one with
        // members missing.
        ASSERT_EQ(r.error.rfind("not valid JSON", 0), 0u) << r.error;
    }
}

// The authored records serve every class and are kept in the form the writer produces.
TEST(DifficultyData, AuthoredRecordsAreSoundAndInTheirWrittenForm) {
    std::ifstream in(std::filesystem::path(TESSEL_SOURCE_DIR) / "assets" / "Difficulty.json");
    ASSERT_TRUE(in);
    std::stringstream buffer;
    buffer << in.rdbuf();
    DifficultyParseResult r = ParseDifficultSpawnData(buffer.str());
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(ValidateDifficultSpawnData(*r.data, {D::Easy, D::Medium, D::Hard}), "");
    // Character for character: a hand edit of the asset that changes the spacing or the member
    // order, or adds a member the reader ignores, fails here. Writing the table out through
    // DifficultSpawnDataToJson gives the expected form.
    EXPECT_EQ(DifficultSpawnDataToJson(*r.data), buffer.str());
    // Easy offers short stacks that mostly match the board; hard ones are taller and match less.
    const DifficultSpawnPercentConfig* easy = FindDifficulty(*r.data, D::Easy);
    const DifficultSpawnPercentConfig* hard = FindDifficulty(*r.data, D::Hard);
    // Both are dereferenced below, so the test has to stop here if a class is missing; the EXPECT
    // on validation above lets it go on.
    ASSERT_TRUE(easy && hard);
    for (const auto& e : easy->percentAmountHexaInColumn) {
        EXPECT_GE(e.valueMin, 2);
        EXPECT_LE(e.valueMax, 4);
    }
    EXPECT_GT(easy->percentMatchHexaColorOnMap, hard->percentMatchHexaColorOnMap);
    // Compares the last entry of each list, not the tallest, so the order of the entries in the
    // asset matters.
    EXPECT_GT(hard->percentAmountHexaInColumn.back().valueMax,
              easy->percentAmountHexaInColumn.back().valueMax);
}

}  // namespace
}  // namespace tessel

/*
 * Runs the asset check on copies of the shipped tables in a temporary folder. The unchanged copies
 * must pass; then each case breaks one field through a JSON edit and looks for an error that names
 * the file and the field. Copies are refreshed between cases, so one case can't affect the next.
 */
#include "progression/progression_content.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/temp_dir.h"

namespace tessel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the shipped assets, changed one file at a time.
class ProgressionContent : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        for (const char* name : {"RandomName.json", "RankData.json", "SeasonData.json"}) {
            // Overwriting matters because SetUp is also called inside a test, when changed files
            // are already in the folder.
            fs::copy_file(fs::path(TESSEL_SOURCE_DIR) / "assets" / name, dir.path() / name,
                          fs::copy_options::overwrite_existing);
        }
    }
    void Change(const char* name, const std::function<void(json&)>& change) {
        std::ifstream in(dir.path() / name);
        // The whole file is parsed into memory before it is opened again for writing, which
        // empties it.
        json j = json::parse(in);
        change(j);
        std::ofstream(dir.path() / name) << j.dump();
    }
    std::string Errors() {
        std::string all;
        // Joined into one text, so a test can compare it with nothing or search it for a part.
        for (const auto& e : CheckProgressionAssets(dir.path())) all += e + "\n";
        return all;
    }
};

TEST_F(ProgressionContent, TheShippedTablesPass) {
    EXPECT_EQ(Errors(), "");
}

TEST_F(ProgressionContent, EachBrokenFieldIsNamedWithItsFile) {
    // The error is only the part that must appear, so the rest of the message can change without
    // touching the case.
    struct Case {
        const char* file;
        std::function<void(json&)> change;
        const char* error;
    };
    // The cases cover wrong counts, a repeated name, a score out of order, and rewards or icons
    // that can't be read.
    const Case cases[] = {
        {"RandomName.json",
         [](json& j) { j["names"].erase(j["names"].begin() + 49, j["names"].end()); },
         "RandomName.json: names: holds 49 names, a period needs 50"},
        {"RandomName.json", [](json& j) { j["names"][7] = j["names"][3]; },
         "RandomName.json: names[7]:"},
        {"RankData.json", [](json& j) { j["rankConfigs"].erase(0); },
         "RankData.json: rankConfigs: holds 49 lines"},
        {"RankData.json", [](json& j) { j["rankConfigs"][5]["score"] = 99999; },
         "RankData.json: rankConfigs[5].score: 99999 is above the line before"},
        {"RankData.json", [](json& j) { j["rankConfigs"][8]["reward"] = "some coin;2 tip"; },
         "RankData.json: rankConfigs[8].reward"},
        {"SeasonData.json", [](json& j) { j["data"]["data"][4]["number"] = 9; },
         "SeasonData.json: data.data[4].number"},
        {"SeasonData.json", [](json& j) { j["data"]["data"][2]["free"]["number"] = 0; },
         "SeasonData.json: data.data[2].free.number"},
        {"SeasonData.json", [](json& j) { j["data"]["data"][3]["premium"]["typerItem"] = 9; },
         "SeasonData.json: data.data[3].premium.typerItem 9 is not a reward kind"},
        {"SeasonData.json", [](json& j) { j["icon"].erase(7); },
         "SeasonData.json: icon: holds 7 icons"},
        {"SeasonData.json", [](json& j) { j["icon"][1]["glyph"] = "e000"; },
         "SeasonData.json: icon[1].glyph"},
        {"SeasonData.json",
         [](json& j) {
             // Keeps 20 entries. The first is not a tier, so the message counts 19.
             auto& tiers = j["data"]["data"];
             tiers.erase(tiers.begin() + 20, tiers.end());
         },
         "SeasonData.json: data.data: 19 tiers, a season needs 30"},
        {"SeasonData.json",
         [](json& j) {
             // Turns each reward of kind 7 into kind 6 on both sides. Each tier stays valid by
             // itself, and only the rule that some tier pays the chest3 kind is broken.
             for (auto& t : j["data"]["data"]) {
                 for (const char* side : {"free", "premium"}) {
                     if (t[side]["typerItem"] == 7) t[side]["typerItem"] = 6;
                 }
             }
         },
         "SeasonData.json: data.data: no tier pays the chest3 kind"},
    };
    for (const Case& c : cases) {
        // All three files are restored, not just the one this case edits, as the case before may
        // have changed another.
        SetUp();  // fresh copies
        Change(c.file, c.change);
        // Searches the whole output, because one edit may bring up further errors as well.
        EXPECT_NE(Errors().find(c.error), std::string::npos)
            << "want: " << c.error << "\ngot: " << Errors();
    }
}

TEST_F(ProgressionContent, AMissingFileIsNamed) {
    // The other two files stay in place, so the check must get past them and still report this
    // one.
    fs::remove(dir.path() / "SeasonData.json");
    EXPECT_NE(Errors().find("SeasonData.json: missing or unreadable"), std::string::npos);
}

}  // namespace
}  // namespace tessel

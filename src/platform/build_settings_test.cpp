/*
 * Checks the settings loader against the packaged file, JSON with faulty fields and unreadable
 * input, then tries the two ad value formats at their edges. Most messages are compared as whole
 * texts, so rewording one breaks these tests.
 */
#include "platform/build_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/pass_code.h"
#include "platform/temp_dir.h"

namespace tessel {
namespace {

TEST(BuildSettings, PackagedFileLoadsWithWellFormedAdValues) {
    auto result = LoadBuildSettings(std::string(TESSEL_SOURCE_DIR) + "/assets/settings.json");
    // The streamed text is evaluated only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(result.ok()) << result.errors.front();
    const BuildSettings& s = result.settings;
    EXPECT_TRUE(IsValidAdSdkKey(s.adSdkKey));
    EXPECT_TRUE(IsValidAdUnitId(s.adUnitBanner));
    EXPECT_TRUE(IsValidAdUnitId(s.adUnitInter));
    EXPECT_TRUE(IsValidAdUnitId(s.adUnitRewarded));
    // The pass code itself is never in the file, only its salted hash.
    EXPECT_TRUE(IsValidPassCodeHash(s.developerPassCodeHash)) << s.developerPassCodeHash;
    EXPECT_EQ(s.remoteConfigUrl, "");
    EXPECT_EQ(s.applicationId, "com.tessel.game");
}

TEST(BuildSettings, MissingAndMistypedFieldsAreNamedAndTheRestLoads) {
    // adSdkKey is a number and applicationId is left out, so two errors come back in table order
    // while the five strings load. "x" is kept because parsing does not check formats.
    auto result = ParseBuildSettings(
        R"({"adSdkKey": 12, "adUnitBanner": "0123456789abcdef", "adUnitInter": "x",
            "adUnitRewarded": "r", "developerPassCodeHash": "p", "remoteConfigUrl": ""})",
        "settings.json");
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0], "settings.json: adSdkKey: must be a text");
    EXPECT_EQ(result.errors[1], "settings.json: applicationId: missing");
    EXPECT_EQ(result.settings.adSdkKey, "");
    EXPECT_EQ(result.settings.adUnitBanner, "0123456789abcdef");
    EXPECT_EQ(result.settings.adUnitInter, "x");
}

TEST(BuildSettings, BrokenOrAbsentFilesGiveOneErrorNamingTheFile) {
    EXPECT_EQ(ParseBuildSettings("{nope", "a.json").errors,
              std::vector<std::string>{"a.json: not valid JSON"});
    EXPECT_EQ(ParseBuildSettings("[1]", "a.json").errors,
              std::vector<std::string>{"a.json: expected an object of settings"});
    TempDir dir;
    auto missing = LoadBuildSettings(dir.path() / "none.json");
    ASSERT_EQ(missing.errors.size(), 1u);
    // Only the tail is matched, since the message begins with the temporary folder's path.
    EXPECT_NE(missing.errors[0].find("none.json: cannot be opened"), std::string::npos);
}

TEST(BuildSettings, KeyAndUnitFormats) {
    std::string key(86, 'a');
    EXPECT_TRUE(IsValidAdSdkKey(key));
    // Puts one of each other allowed kind among the letters; the length stays 86.
    key[10] = '-';
    key[20] = '_';
    key[30] = 'Z';
    key[40] = '9';
    EXPECT_TRUE(IsValidAdSdkKey(key));
    EXPECT_FALSE(IsValidAdSdkKey(key.substr(0, 85)));
    EXPECT_FALSE(IsValidAdSdkKey(key + "a"));
    // The length is still right, so only the '+' can cause the refusal.
    key[5] = '+';
    EXPECT_FALSE(IsValidAdSdkKey(key));

    struct Case {
        const char* id;
        bool ok;
    };
    // The refused cases are upper case, 15 digits, 17 digits, a 'g' just past the allowed 'f', and
    // no text.
    for (const Case& c : {Case{"0123456789abcdef", true}, Case{"0123456789ABCDEF", false},
                          Case{"0123456789abcde", false}, Case{"0123456789abcdef0", false},
                          Case{"0123456789abcdeg", false}, Case{"", false}}) {
        EXPECT_EQ(IsValidAdUnitId(c.id), c.ok) << c.id;
    }
}

}  // namespace
}  // namespace tessel

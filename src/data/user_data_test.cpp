/*
 * Checks the saved properties, the quest counters and the season record against an in-memory
 * store, so that a changed key, default or format shows up before it costs players their saves.
 * Fixture tests start with an empty store and work from both sides: they write through a property
 * and look up the raw key, or plant a raw value and read it through the property. The JSON
 * conversion tests need no store. The season tests add a fixed clock, which makes the end of a new
 * season an exact number.
 */
#include "data/user_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "data/event_name_const.h"
#include "data/service_data.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "platform/memory_store.h"

namespace tessel {
namespace {

// Counts flushes instead of performing them, which lets tests tell operations that must flush from
// plain property writes that must not.
class CountingStore : public MemoryStore {
public:
    void Flush() override { ++flushes; }
    int flushes = 0;
};

class UserDataTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so store_ begins empty and no saved
    // value carries over.
    void SetUp() override { InstallStore(&store_); }
    void TearDown() override {
        // store_ is destroyed along with the fixture, so the installed pointer to it is withdrawn
        // first.
        InstallStore(nullptr);
        // The hooks are static and outlive the test. A lambda left in one would still refer to
        // locals of a test that has ended.
        UserData::onSoundSetting = nullptr;
        UserData::onMusicSetting = nullptr;
        UserData::onVibrateSetting = nullptr;
        engine::WallClock::Reset();
    }

    CountingStore store_;
};

TEST_F(UserDataTest, FreshInstallStartsTheNewPlayerOff) {
    EXPECT_EQ(UserData::level, 1);
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(UserData::boosterHammer, 1);
    EXPECT_EQ(UserData::boosterSwap, 1);
    EXPECT_EQ(UserData::boosterShuffle, 1);
    EXPECT_EQ(UserData::coin, 0);
    EXPECT_TRUE(UserData::soundOn);
    EXPECT_TRUE(UserData::vibrateOn);
    EXPECT_FALSE(UserData::musicOn);
    EXPECT_TRUE(UserData::isFirstTimeDailyQuest);
    EXPECT_FALSE(ServiceData::noAds);
    EXPECT_FALSE(ServiceData::playedGame);
    EXPECT_EQ(UserData::dateActive.Get(), "");
    // Reading defaults writes nothing.
    EXPECT_EQ(store_.size(), 0u);
}

// Each property must read what the store holds under its exact key, or saves would be lost.
TEST_F(UserDataTest, IntPropertiesUseTheirKeysAndDefaults) {
    struct Case {
        StoredInt& property;
        const char* key;
        int def;
    };
    // The keys are spelled out here rather than taken from key(), so renaming one in the header
    // makes a row fail.
    const Case cases[] = {
        {UserData::level, "keyLevel", 1},
        {UserData::coin, "keyCoin", 0},
        {UserData::heart, "keyHeart", 5},
        {UserData::boosterHammer, "keyBoosterHammer", 1},
        {UserData::boosterSwap, "keyBoosterSwap", 1},
        {UserData::boosterShuffle, "keyBoosterShuffle", 1},
        {UserData::score, "keyScore", 0},
        {UserData::piggyGold, "keyPiggyGold", 0},
        {UserData::spinTicket, "keySpinTicket", 0},
        {UserData::passKey, "keySummerPassKey", 0},
        {UserData::lastLevelClaimedSummerPassGift, "keyLastLevelClaimedBattlePassGift", 0},
        {UserData::filledHexaCount, "keyFilledHexaCount", 0},
        {UserData::rewardedUpgradeHexaCount, "keyRewardedUpgradeHexaCount", 0},
        {UserData::questStar, "keyQuestStar", 0},
        {UserData::winStreakAmount, "keyWinStreakAmout", 0},
        {UserData::lastLevelEventLoggedCampaign, "keyLastLevelEventLoggedCampaign", 0},
        {UserData::userSession, "keyUserSession", 0},
        {UserData::adShowedCount, "keyAdShowedCount", 0},
        {UserData::adInterCount, "keyAdInterCount", 0},
        {UserData::adVideoCount, "keyAdvideoCount", 0},
    };
    int value = 100;
    // The first row plants 101, reads it back, then writes 1101 through the property; the next row
    // starts at 102. A property that shared an earlier row's key would find that row's number
    // instead of its own default. Assigning through a const Case works because the member is a
    // reference.
    for (const Case& c : cases) {
        EXPECT_EQ(c.property.Get(), c.def) << c.key;
        store_.SetInt(c.key, ++value);
        EXPECT_EQ(c.property.Get(), value) << c.key;
        c.property = value + 1000;
        EXPECT_EQ(store_.FindInt(c.key), value + 1000) << c.key;
    }
    // Times are 64-bit: an int an older build saved reads as it was, and a moment past 2038 is
    // kept whole.
    struct TimeCase {
        StoredInt64& property;
        const char* key;
    };
    const TimeCase times[] = {
        {UserData::heartTimeReduce, "keyHeartTimeReduce"},
        {UserData::heartTimeUnlimit, "keyHeartTimeUnlimit"},
    };
    for (const TimeCase& c : times) {
        EXPECT_EQ(c.property.Get(), 0) << c.key;
        // Planted with SetInt on purpose, to stand for a save made when times were still 32-bit.
        store_.SetInt(c.key, ++value);
        EXPECT_EQ(c.property.Get(), value) << c.key;
        c.property = std::int64_t{4'102'444'800};  // 2100-01-01
        // 4,102,444,800 is above INT_MAX (2,147,483,647), so a 32-bit step anywhere on the way
        // would change it.
        EXPECT_EQ(store_.FindInt64(c.key), 4'102'444'800) << c.key;
        EXPECT_EQ(c.property.Get(), 4'102'444'800) << c.key;
    }
    // No two properties share a key.
    EXPECT_EQ(store_.size(), std::size(cases) + std::size(times));
}

TEST_F(UserDataTest, TextAndBoolPropertiesUseTheirKeysAndDefaults) {
    struct TextCase {
        StoredString& property;
        const char* key;
    };
    for (const TextCase& c :
         {TextCase{UserData::summerPassRewardDataStr, "keySummerPassRewardDataJson"},
          TextCase{UserData::dateActive, "keyDateActive"},
          TextCase{UserData::rankListName, "keyRankListName"}}) {
        EXPECT_EQ(c.property.Get(), "") << c.key;
        store_.SetString(c.key, "stored text");
        EXPECT_EQ(c.property.Get(), "stored text") << c.key;
    }
    struct BoolCase {
        StoredBool& property;
        const char* key;
        bool def;
    };
    const BoolCase bools[] = {
        {UserData::isFirstTimeDailyQuest, "keyIsFirstTimeDailyQuest", true},
        {UserData::soundOn, "keySound", true},
        {UserData::musicOn, "keyMusic", false},
        {UserData::vibrateOn, "keyVibrate", true},
        {UserData::isUserRateSubmitted, "keyIsUserRateSubmitted", false},
        {UserData::isStarterPackGranted, "keyIsStarterPackGranted", false},
        {ServiceData::noAds, "keyNoAd", false},
        {ServiceData::playedGame, "keyPlayedGame", false},
    };
    for (const BoolCase& c : bools) {
        EXPECT_EQ(c.property.Get(), c.def) << c.key;
        // Plants the opposite of the default, so falling back to the default cannot pass for
        // reading the store. For soundOn, 0 is planted and must read false, then assigning true
        // must store 1.
        store_.SetInt(c.key, c.def ? 0 : 1);
        EXPECT_EQ(c.property.Get(), !c.def) << c.key;
        c.property = c.def;
        EXPECT_EQ(store_.FindInt(c.key), c.def ? 1 : 0) << c.key;
    }
}

TEST_F(UserDataTest, OnlyAStoredOneReadsAsTrue) {
    struct Case {
        int stored;
        bool reads;
    };
    // The test is equality with 1, not "non-zero", so 2, -1 and INT_MAX read as false. Sound
    // defaults to true and music to false; checking both shows that the stored number decides, not
    // the default.
    const Case cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {INT_MAX, false}};
    for (const Case& c : cases) {
        store_.SetInt("keySound", c.stored);
        store_.SetInt("keyMusic", c.stored);
        EXPECT_EQ(static_cast<bool>(UserData::soundOn), c.reads) << c.stored;
        EXPECT_EQ(static_cast<bool>(UserData::musicOn), c.reads) << c.stored;
    }
    UserData::musicOn = true;
    EXPECT_EQ(store_.FindInt("keyMusic"), 1);
    UserData::musicOn = false;
    EXPECT_EQ(store_.FindInt("keyMusic"), 0);
}

TEST_F(UserDataTest, ValueOfAnotherTypeReadsAsTheDefault) {
    store_.SetString("keyCoin", "100");
    store_.SetFloat("keyLevel", 7.0f);
    store_.SetInt("keyDateActive", 20270129);
    store_.SetString("keySound", "1");
    store_.SetFloat("keyMusic", 1.0f);
    EXPECT_EQ(UserData::coin, 0);
    EXPECT_EQ(UserData::level, 1);
    EXPECT_EQ(UserData::dateActive.Get(), "");
    EXPECT_TRUE(UserData::soundOn);
    EXPECT_FALSE(UserData::musicOn);
}

TEST_F(UserDataTest, ArithmeticReadsAndWritesTheStoreEachTime) {
    UserData::coin += 5;
    EXPECT_EQ(store_.FindInt("keyCoin"), 5);
    store_.SetInt("keyCoin", 40);  // written behind the property's back
    // Must start from the 40 just planted and give 45. A property that remembered its own last
    // value of 5 would give 10.
    UserData::coin += 5;
    int c = UserData::coin;
    EXPECT_EQ(c, 45);
    UserData::coin -= 50;  // nothing clamps
    EXPECT_EQ(store_.FindInt("keyCoin"), -5);
    // Nothing is stored under keyHeart yet, so the subtraction starts from the default 5 and saves
    // 4.
    UserData::heart -= 1;
    EXPECT_EQ(store_.FindInt("keyHeart"), 4);
}

TEST_F(UserDataTest, AssigningOnePropertyToAnotherCopiesTheValueOnly) {
    // This picks the copy assignment, which reads heart (its default 5, as nothing is stored) and
    // saves that under coin's own key. Had the key been copied too, the later write of 9 to coin
    // would have changed heart.
    UserData::coin = UserData::heart;
    EXPECT_EQ(store_.FindInt("keyCoin"), 5);
    UserData::coin = 9;
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(UserData::coin.key(), "keyCoin");

    UserData::rankListName = "Honey";
    UserData::dateActive = UserData::rankListName;
    EXPECT_EQ(store_.FindString("keyDateActive"), "Honey");
    EXPECT_TRUE(UserData::dateActive == "Honey");
}

TEST_F(UserDataTest, SettingHooksRunBeforeTheValueIsStored) {
    struct Case {
        StoredBool& property;
        std::function<void(bool)>& hook;
        const char* key;
    };
    const Case cases[] = {
        {UserData::soundOn, UserData::onSoundSetting, "keySound"},
        {UserData::musicOn, UserData::onMusicSetting, "keyMusic"},
        {UserData::vibrateOn, UserData::onVibrateSetting, "keyVibrate"},
    };
    for (const Case& c : cases) {
        // Music is off by default, so storing 1 gives the three switches the same starting point.
        store_.SetInt(c.key, 1);
        std::vector<std::pair<bool, bool>> calls;  // (new value, value stored at the time)
        // The hook reads the property while the write is under way. Turning the switch off must
        // record (false, true) and turning it back on (true, false); if the value were stored
        // first, both halves of a pair would be equal.
        c.hook = [&](bool value) { calls.emplace_back(value, c.property.Get()); };
        c.property = false;
        c.property = true;
        // An ASSERT, because the lines below index calls and must not run when entries are absent.
        ASSERT_EQ(calls.size(), 2u) << c.key;
        EXPECT_EQ(calls[0], std::make_pair(false, true)) << c.key;
        EXPECT_EQ(calls[1], std::make_pair(true, false)) << c.key;
        EXPECT_EQ(store_.FindInt(c.key), 1) << c.key;

        // Clearing the hook covers the case of a pointer to an empty function, which Set has to
        // skip because calling an empty std::function throws. It also drops the references to
        // calls before that vector goes out of scope.
        c.hook = nullptr;
        c.property = false;
        EXPECT_EQ(store_.FindInt(c.key), 0) << c.key;
    }
}

// Hooks belong to the three settings alone, so writing other switches or a number must leave the
// count at 0. The last check adds that ordinary property writes do not flush the store.
TEST_F(UserDataTest, OtherPropertiesCallNoHook) {
    int calls = 0;
    UserData::onSoundSetting = [&](bool) { ++calls; };
    UserData::onMusicSetting = [&](bool) { ++calls; };
    UserData::onVibrateSetting = [&](bool) { ++calls; };
    UserData::isUserRateSubmitted = true;
    UserData::isStarterPackGranted = true;
    ServiceData::noAds = true;
    UserData::coin += 1;
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(store_.flushes, 0);
}

TEST_F(UserDataTest, QuestCountersLiveUnderTheTypeNameKey) {
    struct Case {
        EnumQuestType type;
        const char* key;
    };
    // The last row uses a number that has no name in the enum; its key falls back to the digits,
    // so it still gets a counter of its own.
    const Case cases[] = {
        {EnumQuestType::completeLevel, "completeLevel_keyDataQuestCount"},
        {EnumQuestType::useShuffle, "useShuffle_keyDataQuestCount"},
        {EnumQuestType::useHammer, "useHammer_keyDataQuestCount"},
        {EnumQuestType::useSwap, "useSwap_keyDataQuestCount"},
        {EnumQuestType::collectCoin, "collectCoin_keyDataQuestCount"},
        {EnumQuestType::useSpin, "useSpin_keyDataQuestCount"},
        {static_cast<EnumQuestType>(9), "9_keyDataQuestCount"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserData::QuestAmountKey(c.type), c.key);
        EXPECT_EQ(UserData::GetQuestAmount(c.type), 0) << c.key;
        // The counter goes from a missing 0 to 30 and then 35. Setting it to 2 afterwards replaces
        // the total instead of adding to it.
        UserData::IncreaseQuestAmount(c.type, 30);
        UserData::IncreaseQuestAmount(c.type, 5);
        EXPECT_EQ(store_.FindInt(c.key), 35) << c.key;
        UserData::SetQuestAmount(c.type, 2);
        EXPECT_EQ(UserData::GetQuestAmount(c.type), 2) << c.key;
    }
    EXPECT_EQ(store_.size(), std::size(cases));
}

TEST(EventNameConst, ValuesAreTheEventNames) {
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(EventNameConst::useCompletedBoosterHammer, "useCompletedBoosterHammer");
    EXPECT_STREQ(EventNameConst::useCompletedBoosterSwap, "useCompletedBoosterSwap");
    EXPECT_STREQ(EventNameConst::useCompletedBoosterShuffle, "useCompletedBoosterShuffle");
    EXPECT_STREQ(EventNameConst::levelWin, "levelWin");
    EXPECT_STREQ(EventNameConst::refreshNoAdsUI, "refreshNoAdsUI");
    EXPECT_STREQ(EventNameConst::refreshViewBooster, "refreshViewBooster");
    EXPECT_STREQ(EventNameConst::lockerCellCheck, "lockerCellCheck");
}

// --- the season record ---

std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
    // tm counts years from 1900 and months from 0, hence the two subtractions. timegm reads the
    // fields as UTC, whereas mktime would apply the machine's time zone and make the expected
    // values depend on where the tests run.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&tm));
}

TEST(SeasonMasterDataJson, WritesMembersInOrderCompactly) {
    // The moment is held in UTC and the offset beside it in seconds, so 13:03:07 with 3600 is
    // written as 14:03:07+01:00.
    SeasonMasterData data{3, {UtcSeconds(2027, 1, 29, 13, 3, 7), 3600}, 2};
    EXPECT_EQ(SeasonMasterDataToJson(data),
              R"({"season":3,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":2})");
}

TEST(SeasonMasterDataJson, RoundTrips) {
    // Covers the default record, offsets west of UTC and with a half hour (5 * 3600 + 1800 is
    // +05:30), a leap day, and both ends of the int range.
    const SeasonMasterData records[] = {
        {},
        {0, {UtcSeconds(2027, 1, 29, 13, 3, 7), 3600}, 1},
        {12, {UtcSeconds(2031, 7, 1, 4, 0, 0), -7 * 3600}, 0},
        {INT_MAX, {UtcSeconds(2024, 2, 29, 23, 59, 59), 5 * 3600 + 1800}, INT_MIN},
    };
    for (const SeasonMasterData& data : records) {
        std::string json = SeasonMasterDataToJson(data);
        auto parsed = ParseSeasonMasterData(json);
        ASSERT_TRUE(parsed.has_value()) << json;
        EXPECT_EQ(*parsed, data) << json;
    }
}

TEST(SeasonMasterDataJson, AcceptsOtherMemberOrderAndExtraMembers) {
    // Members are looked up by name, so order does not matter and unknown ones are ignored. The Z
    // suffix must read as offset 0.
    auto parsed = ParseSeasonMasterData(
        R"( {"unlockPass":0, "extra":[1,2], "timeEnd":"2027-01-29T13:03:07Z", "season":4} )");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, (SeasonMasterData{4, {UtcSeconds(2027, 1, 29, 13, 3, 7), 0}, 0}));
}

TEST(SeasonMasterDataJson, RejectsRecordsItCannotTrustAndSaysWhy) {
    struct Case {
        const char* json;
        const char* reasonMentions;
    };
    // A row breaks one thing at a time, so the reason can be tied to it. 2147483648 and
    // -2147483649 lie one step outside the int range, 30 February has the right shape but is no
    // real date, and the trailing x shows that text after a complete object is refused.
    const Case cases[] = {
        {"", "JSON"},
        {"{", "JSON"},
        {"[]", "object"},
        {"42", "object"},
        {R"({"season":0,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":1} x)", "JSON"},
        {R"({"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":1})", "season"},
        {R"({"season":"1","timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":1})", "season"},
        {R"({"season":1.5,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":1})", "season"},
        {R"({"season":2147483648,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":1})", "season"},
        {R"({"season":-2147483649,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":1})",
         "season"},
        {R"({"season":1,"unlockPass":1})", "timeEnd"},
        {R"({"season":1,"timeEnd":1800000000,"unlockPass":1})", "timeEnd"},
        {R"({"season":1,"timeEnd":"2027-02-30T14:03:07+01:00","unlockPass":1})", "timeEnd"},
        {R"({"season":1,"timeEnd":"2027-01-29T14:03:07+01:00"})", "unlockPass"},
        {R"({"season":1,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":null})", "unlockPass"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSeasonMasterData(c.json, &error).has_value()) << c.json;
        // Looks for a fragment of the reason, which leaves its wording free to change as long as
        // it still names the culprit.
        EXPECT_NE(error.find(c.reasonMentions), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(SeasonMasterDataJson, ParserSurvivesArbitraryBytes) {
    const std::string valid =
        R"({"season":3,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":2})";
    // The fixed seed repeats the same edits on every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    for (int i = 0; i < 3000; ++i) {
        std::string text = valid;
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length. That is a valid place to insert, but there is no
            // character there to erase or overwrite, so those two cases check first.
            std::size_t at = rng() % (text.size() + 1);
            switch (rng() % 3) {
                case 0:
                    text.insert(at, 1, static_cast<char>(rng() & 0xff));
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = static_cast<char>(rng() & 0xff);
            }
        }
        (void)ParseSeasonMasterData(text);
    }
    // Deep nesting must be refused without exhausting the stack.
    EXPECT_FALSE(ParseSeasonMasterData(std::string(200000, '[')).has_value());
    // The explicit length of 12 keeps the zero byte and the brace after it; without it the string
    // would stop at the zero.
    EXPECT_FALSE(ParseSeasonMasterData(std::string("{\"season\":\0}", 12)).has_value());
    EXPECT_FALSE(ParseSeasonMasterData("{\"season\":1e999999}").has_value());
}

class SeasonMasterDataTest : public UserDataTest {
protected:
    void SetUp() override {
        // This override hides the base version, so it has to be called for the store to be
        // installed. The base TearDown also undoes the fixed clock.
        UserDataTest::SetUp();
        // The quarter second must vanish from the result, because Fresh expects whole seconds.
        engine::WallClock::SetFixed(1800000000.25);
    }
    // The record a new season must equal: it ends at 1800000000 + 2592000 = 1802592000. The offset
    // is asked from the clock, so the expectation holds in the time zone of whichever machine runs
    // it.
    SeasonMasterData Fresh() const {
        return {
            0,
            {1800000000 + 30 * 86400, static_cast<int>(engine::WallClock::LocalOffsetSeconds())},
            1};
    }
};

TEST_F(SeasonMasterDataTest, NoRecordStartsSeasonZeroForThirtyDaysAndSavesIt) {
    SeasonMasterData data = UserData::LoadSeasonMasterData(false);
    EXPECT_EQ(data, Fresh());
    EXPECT_EQ(store_.FindString("SeasonMasterData"), SeasonMasterDataToJson(data));
    EXPECT_EQ(store_.flushes, 1);
}

TEST_F(SeasonMasterDataTest, StoredRecordIsReturnedUntouched) {
    const std::string stored =
        R"({"season":5,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":0})";
    store_.SetString("SeasonMasterData", stored);
    SeasonMasterData data = UserData::LoadSeasonMasterData(false);
    EXPECT_EQ(data, (SeasonMasterData{5, {UtcSeconds(2027, 1, 29, 13, 3, 7), 3600}, 0}));
    // Compared as text: loading a good record must not rewrite it, even in an equivalent form, nor
    // flush.
    EXPECT_EQ(store_.FindString("SeasonMasterData"), stored);
    EXPECT_EQ(store_.flushes, 0);
}

TEST_F(SeasonMasterDataTest, ResetIgnoresTheStoredRecord) {
    store_.SetString("SeasonMasterData",
                     R"({"season":5,"timeEnd":"2027-01-29T14:03:07+01:00","unlockPass":0})");
    engine::MemoryLogSink log;
    // The stored record is valid, yet reset skips reading it. It is therefore replaced without
    // being set aside or logged.
    SeasonMasterData data = UserData::LoadSeasonMasterData(true);
    EXPECT_EQ(data, Fresh());
    EXPECT_EQ(store_.FindString("SeasonMasterData"), SeasonMasterDataToJson(Fresh()));
    EXPECT_FALSE(store_.HasKey("SeasonMasterData_corrupt"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SeasonMasterDataTest, UnreadableRecordIsKeptAsideLoggedAndReplaced) {
    // Well-formed JSON whose date cannot be read, so the failure comes from the member checks and
    // the log line must carry the reason that names timeEnd.
    const std::string broken = R"({"season":5,"timeEnd":"soon","unlockPass":0})";
    store_.SetString("SeasonMasterData", broken);
    engine::MemoryLogSink log;
    SeasonMasterData data = UserData::LoadSeasonMasterData(false);
    EXPECT_EQ(data, Fresh());
    EXPECT_EQ(store_.FindString("SeasonMasterData_corrupt"), broken);
    EXPECT_EQ(store_.FindString("SeasonMasterData"), SeasonMasterDataToJson(Fresh()));
    // Stops the test here if no line was logged, since the next check reads the first one.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.Contains("SeasonMasterData"));
    EXPECT_TRUE(log.Contains("timeEnd"));
}

TEST_F(SeasonMasterDataTest, SaveWritesTheJsonAndFlushes) {
    // Midnight UTC on 1 March, three hours behind, is 21:00 on the previous day, which is 29
    // February because 2028 is a leap year.
    SeasonMasterData data{2, {UtcSeconds(2028, 3, 1, 0, 0, 0), -3 * 3600}, 0};
    UserData::SaveSeasonMasterData(data);
    EXPECT_EQ(store_.FindString("SeasonMasterData"),
              R"({"season":2,"timeEnd":"2028-02-29T21:00:00-03:00","unlockPass":0})");
    EXPECT_EQ(store_.flushes, 1);
    EXPECT_EQ(UserData::LoadSeasonMasterData(false), data);
}

}  // namespace
}  // namespace tessel

/*
 * Runs one set of contract tests against both the memory store and the SQLite store, then checks
 * how a store is installed and how lost writes are reported. Each typed test gets a fresh store
 * from its factory and uses only the base interface, so a difference between the two shows as a
 * failure for one type. The StoreAccess tests change the process-wide store and restore the
 * fallback before they end.
 */
#include "platform/key_value_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/memory_store.h"
#include "platform/sqlite_store.h"
#include "platform/temp_dir.h"

namespace tessel {
namespace {

// Each store type under the same contract; the SQLite one lives in its own temp dir.
struct MemoryStoreFactory {
    std::unique_ptr<KeyValueStore> Make() { return std::make_unique<MemoryStore>(); }
};

struct SqliteStoreFactory {
    TempDir dir;
    std::unique_ptr<KeyValueStore> Make() { return SqliteStore::Open(dir.path() / "player.db"); }
};

template <typename Factory>
class KeyValueStoreContract : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = factory_.Make();
        // A fatal failure here keeps the test body from running, where store() would dereference
        // null.
        ASSERT_NE(store_, nullptr);
    }
    KeyValueStore& store() { return *store_; }

    // Declared before store_ and so destroyed after it: the store is gone before the factory's
    // TempDir is.
    Factory factory_;
    std::unique_ptr<KeyValueStore> store_;
};

using StoreTypes = ::testing::Types<MemoryStoreFactory, SqliteStoreFactory>;
TYPED_TEST_SUITE(KeyValueStoreContract, StoreTypes);

TYPED_TEST(KeyValueStoreContract, AbsentKeyReadsAsDefault) {
    // The base class depends on the template parameter, so its members are found only through
    // `this->`.
    KeyValueStore& s = this->store();
    EXPECT_FALSE(s.HasKey("keyCoin"));
    EXPECT_EQ(s.FindInt("keyCoin"), std::nullopt);
    EXPECT_EQ(s.FindFloat("keyCoin"), std::nullopt);
    EXPECT_EQ(s.FindString("keyCoin"), std::nullopt);
    EXPECT_EQ(s.GetInt("keyCoin", 17), 17);
    EXPECT_EQ(s.GetFloat("keyCoin", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("keyCoin", "none"), "none");
}

TYPED_TEST(KeyValueStoreContract, IntsRoundTrip) {
    KeyValueStore& s = this->store();
    // The default 7 is not among the values, so a read that fell back to it would show.
    for (int value : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
        s.SetInt("k", value);
        EXPECT_EQ(s.FindInt("k"), value);
        EXPECT_EQ(s.GetInt("k", 7), value);
    }
}

// Times need 64 bits; they share the int kind, so an int written by an older build reads as a
// 64-bit value, and a value too wide for an int is absent to int readers, never cut short.
TYPED_TEST(KeyValueStoreContract, WideIntsShareTheIntKindWithoutTruncation) {
    KeyValueStore& s = this->store();
    s.SetInt("k", -7);
    EXPECT_EQ(s.FindInt64("k"), -7);
    // The first and third are the nearest values that do not fit an int. 4294967396 is 2^32 + 100,
    // so cutting it to 32 bits would give a believable 100.
    for (std::int64_t wide :
         {std::int64_t{INT_MAX} + 1, std::int64_t{4294967396}, std::int64_t{INT_MIN} - 1,
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        s.SetInt64("k", wide);
        EXPECT_EQ(s.FindInt64("k"), wide);
        EXPECT_EQ(s.FindInt("k"), std::nullopt) << wide;
        EXPECT_EQ(s.GetInt("k", 5), 5) << wide;
        EXPECT_EQ(s.FindFloat("k"), std::nullopt);
    }
    // The result, 300000000, fits an int, so the key becomes visible to int readers again: the
    // value decides, not the setter used.
    s.SetInt64("k", 2'300'000'000 - 2'000'000'000);
    EXPECT_EQ(s.FindInt("k"), 300'000'000);
    EXPECT_EQ(s.GetInt64("absent", -2), -2);
    s.SetString("k", "text");
    EXPECT_EQ(s.FindInt64("k"), std::nullopt);
}

TYPED_TEST(KeyValueStoreContract, FloatsRoundTrip) {
    KeyValueStore& s = this->store();
    // These are compared exactly, so a store that rounded 0.1f through short decimal text would
    // fail.
    const float values[] = {0.0f,  -3.25f,  0.1f,
                            1e30f, -1e-30f, std::numeric_limits<float>::infinity()};
    for (float value : values) {
        s.SetFloat("k", value);
        EXPECT_EQ(s.FindFloat("k"), value);
    }
    // NaN is not equal to itself, so it cannot go through the loop above.
    s.SetFloat("k", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(s.FindFloat("k").has_value());
    EXPECT_TRUE(std::isnan(*s.FindFloat("k")));
}

TYPED_TEST(KeyValueStoreContract, TextsRoundTrip) {
    KeyValueStore& s = this->store();
    // Covers multi-byte UTF-8, a long text and quotes that would end an SQL literal if pasted into
    // a statement. "a\0b" needs its length of 3 given, or the string would stop at the zero byte.
    const std::string values[] = {"",
                                  "hello",
                                  "h\xC3\xA9xa \xF0\x9F\x90\x9D",
                                  std::string("a\0b", 3),
                                  std::string(20000, 'x'),
                                  "'); DROP TABLE kv; --"};
    for (const std::string& value : values) {
        s.SetString("k", value);
        EXPECT_EQ(s.FindString("k"), value);
        // Tells a stored empty text from an absent key.
        EXPECT_TRUE(s.HasKey("k"));
    }
}

TYPED_TEST(KeyValueStoreContract, ValueOfAnotherTypeReadsAsDefault) {
    KeyValueStore& s = this->store();
    s.SetInt("i", 3);
    s.SetFloat("f", 3.0f);
    s.SetString("t", "3");
    // Each key holds 3 in some form, so a store that converted between types would return 3 and
    // not the default.
    EXPECT_EQ(s.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(s.GetString("i", "d"), "d");
    EXPECT_EQ(s.GetInt("f", -1), -1);
    EXPECT_EQ(s.GetString("f", "d"), "d");
    EXPECT_EQ(s.GetInt("t", -1), -1);
    EXPECT_EQ(s.GetFloat("t", -1.0f), -1.0f);
    // A read as the wrong type gives the default, yet the key still counts as present.
    EXPECT_TRUE(s.HasKey("i"));
    EXPECT_TRUE(s.HasKey("f"));
    EXPECT_TRUE(s.HasKey("t"));
}

TYPED_TEST(KeyValueStoreContract, WritingAnotherTypeReplacesTheType) {
    KeyValueStore& s = this->store();
    s.SetInt("k", 5);
    s.SetString("k", "five");
    // The new value replaces the old one, so the int must not remain readable beside the text.
    EXPECT_EQ(s.FindInt("k"), std::nullopt);
    EXPECT_EQ(s.FindString("k"), "five");
    s.SetFloat("k", 5.5f);
    EXPECT_EQ(s.FindString("k"), std::nullopt);
    EXPECT_EQ(s.FindFloat("k"), 5.5f);
}

TYPED_TEST(KeyValueStoreContract, KeysAreExactAndIndependent) {
    KeyValueStore& s = this->store();
    // Letter case, a trailing space and the empty key each make a separate key.
    s.SetInt("keyCoin", 1);
    s.SetInt("keycoin", 2);
    s.SetInt("keyCoin ", 3);
    s.SetInt("", 4);
    EXPECT_EQ(s.GetInt("keyCoin", 0), 1);
    EXPECT_EQ(s.GetInt("keycoin", 0), 2);
    EXPECT_EQ(s.GetInt("keyCoin ", 0), 3);
    EXPECT_EQ(s.GetInt("", 0), 4);
    EXPECT_FALSE(s.HasKey("keyCoi"));
}

TYPED_TEST(KeyValueStoreContract, DeleteRemovesOnlyThatKey) {
    KeyValueStore& s = this->store();
    s.SetInt("a", 1);
    s.SetString("b", "two");
    s.DeleteKey("a");
    // Deleting a key that does not exist must do no harm.
    s.DeleteKey("never-written");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", 9), 9);
    EXPECT_EQ(s.FindString("b"), "two");
    s.Flush();
    EXPECT_EQ(s.FindString("b"), "two");
}

TEST(StoreAccess, FallsBackToMemoryAndHonoursTheInstalledStore) {
    // Clears any store left installed earlier, so the next write goes to the fallback.
    InstallStore(nullptr);
    Store().SetInt("fallbackKey", 1);
    EXPECT_EQ(Store().GetInt("fallbackKey", 0), 1);

    MemoryStore installed;
    InstallStore(&installed);
    EXPECT_EQ(&Store(), &installed);
    // The newly installed store starts empty, as the fallback's values are not copied into it.
    EXPECT_FALSE(Store().HasKey("fallbackKey"));
    Store().SetInt("installedKey", 2);
    EXPECT_EQ(installed.GetInt("installedKey", 0), 2);

    // Must happen before `installed` goes out of scope, or Store() would return a dangling
    // reference.
    InstallStore(nullptr);
    EXPECT_NE(&Store(), &installed);
    EXPECT_FALSE(Store().HasKey("installedKey"));
    // The fallback lives as long as the process, so the key would otherwise be seen by later
    // tests.
    Store().DeleteKey("fallbackKey");
}

TEST(StoreAccess, AStandInStoreKeepsValuesButReportsEveryWriteAsLost) {
    MemoryStore standIn;
    InstallStore(&standIn);
    EXPECT_EQ(StoreProblem(), std::nullopt);
    Store().SetInt("keyCoin", 1);
    EXPECT_EQ(Store().LostWrites(), 0u);

    // From here on the store still takes values but counts each write as lost, with this text as
    // the reason.
    standIn.MarkUnsaved("unable to open database file");
    EXPECT_EQ(StoreProblem(), "unable to open database file");
    Store().SetInt("keyCoin", 2);
    Store().SetString("keyDateActive", "2027131");
    Store().DeleteKey("keyCoin");
    // One int, one text and one deletion make 3; the write before the mark is not counted.
    EXPECT_EQ(Store().LostWrites(), 3u);
    EXPECT_EQ(Store().FindString("keyDateActive"), "2027131");
    InstallStore(nullptr);
}

}  // namespace
}  // namespace tessel

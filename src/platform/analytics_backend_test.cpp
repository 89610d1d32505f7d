/*
 * Exercises the file back ends on real files in temporary folders, and the submit functions with
 * back ends held in memory. The file tests log events and then read the file back, as parsed JSON
 * or as raw lines, so they check what a later reader would find. The installed slots, the session
 * id, the clock and the umask belong to the whole process, so a test that changes them has to put
 * them back or later tests would see the leftovers.
 */
#include "platform/analytics_backend.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "platform/temp_dir.h"

namespace tessel {
namespace {

// A line that isn't valid JSON, even a blank one, makes parse throw and fails the test, so reading
// the file also checks that it is well formed.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<nlohmann::json> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Has one param of each value type. The coin count doesn't fit in 32 bits, so a narrowing on the
// way to the file would show.
AnalyticsEventData SampleEvent() {
    AnalyticsEventData event;
    event.name = "level_win";
    event.params = {
        {"level_name", std::string("7")}, {"coins", std::int64_t{-1234567890123}}, {"ratio", 0.25}};
    event.time = 1700000000.5;
    event.session = "s-1";
    return event;
}

// The back ends that tests install are locals of the test body and are gone when TearDown runs, so
// the slots are cleared without touching what they pointed to. The session id isn't reset here; a
// test that sets one clears it itself.
class ChannelsReset : public ::testing::Test {
protected:
    void TearDown() override {
        InstallAnalyticsBackend(nullptr);
        InstallSdkBackend(SdkChannel::Attribution, nullptr);
        InstallSdkBackend(SdkChannel::Social, nullptr);
        engine::WallClock::Reset();
    }
};

TEST(AnalyticsValue, TextAndTypeNames) {
    struct Case {
        AnalyticsValue value;
        const char* type;
        const char* text;
    };
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so its text is right only if
    // integers never pass through one. The double 2.0 prints as "2", which leaves the type name to
    // tell it from an integer.
    const Case cases[] = {
        {std::string("abc"), "text", "abc"},
        {std::string(""), "text", ""},
        {std::int64_t{12}, "int", "12"},
        {std::int64_t{-5}, "int", "-5"},
        {std::int64_t{9007199254740993}, "int", "9007199254740993"},
        {0.1, "double", "0.1"},
        {2.0, "double", "2"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(AnalyticsValueTypeName(c.value), c.type) << c.text;
        EXPECT_EQ(AnalyticsValueText(c.value), c.text);
    }
}

TEST(JsonlAnalyticsBackend, WritesOneTypedObjectPerLine) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const auto path = AnalyticsLogPath(dir.path());
    EXPECT_EQ(path.filename(), "analytics.jsonl");
    {
        // The inner scope ends the back end's life, so the file is read once while it is open and
        // once after the destructor has closed it.
        JsonlAnalyticsBackend backend(path);
        backend.LogEvent(SampleEvent());
        AnalyticsEventData bare;
        bare.name = "open_app";
        bare.time = 5;
        bare.session = "s-1";
        backend.LogEvent(bare);
        // Flushed per line: readable while the back end is still open.
        auto lines = ReadLines(path);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1]["name"], "open_app");
        EXPECT_TRUE(lines[1]["params"].is_array());
        EXPECT_TRUE(lines[1]["params"].empty());
    }
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    const auto& first = lines[0];
    // Without a tag and without a name in the event, the key is left out rather than written
    // empty.
    EXPECT_FALSE(first.contains("sdk"));
    EXPECT_EQ(first["name"], "level_win");
    EXPECT_DOUBLE_EQ(first["time"].get<double>(), 1700000000.5);
    EXPECT_EQ(first["session"], "s-1");
    const auto& params = first["params"];
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0],
              nlohmann::json({{"name", "level_name"}, {"type", "text"}, {"value", "7"}}));
    EXPECT_EQ(params[1]["type"], "int");
    EXPECT_EQ(params[1]["value"].get<std::int64_t>(), -1234567890123);
    EXPECT_EQ(params[2]["type"], "double");
    EXPECT_DOUBLE_EQ(params[2]["value"].get<double>(), 0.25);
}

// Each temporary back end opens and closes the file within its own statement, which stands for a
// separate run. Three lines at the end show that opening neither truncates the file nor adds a
// blank line after a finished one.
TEST(JsonlAnalyticsBackend, AppendsToWhatEarlierRunsWrote) {
    TempDir dir;
    const auto path = AnalyticsLogPath(dir.path());
    {
        std::ofstream earlier(path);
        earlier << R"({"name":"from_last_run","params":[],"time":1,"session":"old"})" << '\n';
    }
    JsonlAnalyticsBackend(path).LogEvent(SampleEvent());
    JsonlAnalyticsBackend(path).LogEvent(SampleEvent());
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "from_last_run");
    EXPECT_EQ(lines[2]["name"], "level_win");
}

// Keeps the lines as text, because a line cut short can't be parsed and ReadLines would throw on
// it.
std::vector<std::string> RawLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

TEST(JsonlAnalyticsBackend, ARunStartsOnAFreshLineAfterOneCutShort) {
    TempDir dir;
    const auto path = AnalyticsLogPath(dir.path());
    const std::string cut = R"({"name":"from_last_run","par)";
    {
        std::ofstream earlier(path, std::ios::binary);
        earlier << R"({"name":"whole","params":[],"time":1,"session":"old"})" << '\n' << cut;
    }
    // This run finds "r" as the last byte and puts a newline before its event. The next run finds
    // a finished line and adds none, which gives four lines; an extra newline would make five.
    JsonlAnalyticsBackend(path).LogEvent(SampleEvent());
    JsonlAnalyticsBackend(path).LogEvent(SampleEvent());
    auto lines = RawLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], cut);
    for (std::size_t i : {2u, 3u}) {
        EXPECT_EQ(nlohmann::json::parse(lines[i])["name"], "level_win") << lines[i];
    }
}

// Events numbered in order; each file holds whole lines, the old one the run just before.
TEST(JsonlAnalyticsBackend, RotatesAtItsSizeLimitKeepingOneOldFile) {
    TempDir dir;
    const auto path = AnalyticsLogPath(dir.path());
    constexpr std::uintmax_t kLimit = 1000;
    JsonlAnalyticsBackend backend(path, kLimit);
    EXPECT_EQ(backend.OldPath(), dir.path() / "analytics.jsonl.1");
    // A line here takes 104 bytes, or 105 once n has two digits, so nine fit under 1000 and a
    // tenth doesn't. Rotation comes before events 9, 18, 27 and 36, leaving 27 to 35 in the old
    // file and 36 to 39 in the current one.
    constexpr int kEvents = 40;
    for (int n = 0; n < kEvents; ++n) {
        AnalyticsEventData event = SampleEvent();
        event.params = {{"n", std::int64_t{n}}};
        backend.LogEvent(event);
        EXPECT_LE(std::filesystem::file_size(path), kLimit) << n;
    }
    ASSERT_TRUE(std::filesystem::exists(backend.OldPath()));
    EXPECT_LE(std::filesystem::file_size(backend.OldPath()), kLimit);
    // Counts all entries in the folder: two means each rotation replaced the old file instead of
    // adding another.
    const auto files = std::distance(std::filesystem::directory_iterator(dir.path()),
                                     std::filesystem::directory_iterator());
    EXPECT_EQ(files, 2);

    std::vector<std::int64_t> numbers;
    // The old file is read first, so the numbers must rise by one across the seam as well; a lost
    // or repeated event at a rotation would break the run.
    for (const auto& file : {backend.OldPath(), path}) {
        for (const auto& line : ReadLines(file)) numbers.push_back(line["params"][0]["value"]);
    }
    ASSERT_GE(numbers.size(), 2u);
    EXPECT_EQ(numbers.back(), kEvents - 1);
    for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
    // The old file was full: the next line would not have fitted.
    EXPECT_GT(std::filesystem::file_size(backend.OldPath()) + 100, kLimit);
}

TEST(JsonlAnalyticsBackend, TheFileAndTheFoldersItMakesAreTheOwnersAlone) {
    TempDir dir;
    // A mask of 022 would let others read new files and folders, so owner-only permissions must
    // come from the back end and not from the tester's own mask. It is restored right after the
    // write because it applies to the whole process.
    const mode_t saved = umask(022);
    const auto path = AnalyticsLogPath(dir.path() / "share" / "tessel");
    JsonlAnalyticsBackend(path).LogEvent(SampleEvent());
    umask(saved);
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(path.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir.path() / "share").permissions(), fs::perms::owner_all);

    // A file an older build left readable to all is taken back.
    const auto old = dir.path() / "old.jsonl";
    std::ofstream(old) << "";
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
    // The file exists already, so the mode given to open has no effect; the change from 0644 to
    // 0600 comes from the fchmod after it.
    JsonlAnalyticsBackend(old).LogEvent(SampleEvent());
    EXPECT_EQ(fs::status(old).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(JsonlAnalyticsBackend, InvalidUtf8IsReplacedNotLost) {
    TempDir dir;
    const auto path = AnalyticsLogPath(dir.path());
    AnalyticsEventData event = SampleEvent();
    // The byte 0xff never occurs in UTF-8, and a strict dump would throw on it. Only the readable
    // start is compared below, not the replacement that follows.
    event.params[0].value = std::string("bad\xff");
    JsonlAnalyticsBackend(path).LogEvent(event);
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"][0]["value"].get<std::string>().substr(0, 3), "bad");
}

TEST(JsonlAnalyticsBackend, UnwritablePathIsReportedOnceAndDropped) {
    TempDir dir;
    engine::MemoryLogSink log;
    // A directory where the file should be: opening for append fails.
    const auto path = dir.path() / "analytics.jsonl";
    std::filesystem::create_directory(path);
    // Both events go through one object because the reported-once flag belongs to it; two back
    // ends would log two errors.
    JsonlAnalyticsBackend backend(path);
    backend.LogEvent(SampleEvent());
    backend.LogEvent(SampleEvent());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.Contains(path.string()));
}

TEST(JsonlSdkBackend, StampsItsSdkUnlessTheEventNamesOne) {
    TempDir dir;
    const auto path = SdkEventsLogPath(dir.path());
    JsonlSdkBackend backend(path, "attribution");
    // This event names no SDK and takes the tag; the next one brings its own name and keeps it.
    backend.LogEvent(SampleEvent());
    AnalyticsEventData direct = SampleEvent();
    direct.sdk = "analytics-direct";
    backend.LogEvent(direct);
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["sdk"], "attribution");
    EXPECT_EQ(lines[0]["params"].size(), 3u);
    EXPECT_EQ(lines[1]["sdk"], "analytics-direct");
}

TEST(MemoryAnalyticsBackend, TakeEmptiesIt) {
    MemoryAnalyticsBackend backend;
    backend.LogEvent(SampleEvent());
    auto taken = backend.Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].name, "level_win");
    EXPECT_TRUE(backend.events().empty());
}

// Lets its exception escape from LogEvent, so that SubmitAnalyticsEvent has to catch it.
class ThrowingBackend : public AnalyticsBackend {
public:
    void LogEvent(const AnalyticsEventData&) override { throw std::runtime_error("sdk down"); }
};

TEST_F(ChannelsReset, SubmitStampsClockAndSessionAndSurvivesThrowingBackend) {
    engine::WallClock::SetFixed(1234.5);
    SetAnalyticsSessionId("run-42");
    MemoryAnalyticsBackend memory;
    AnalyticsEventData event;
    event.name = "open_app";
    // The event is passed by value and stays unstamped here, so it can be reused for the calls
    // below.
    EXPECT_TRUE(SubmitAnalyticsEvent(&memory, event));
    ASSERT_EQ(memory.events().size(), 1u);
    EXPECT_DOUBLE_EQ(memory.events()[0].time, 1234.5);
    EXPECT_EQ(memory.events()[0].session, "run-42");

    EXPECT_FALSE(SubmitAnalyticsEvent(nullptr, event));

    engine::MemoryLogSink log;
    ThrowingBackend throwing;
    EXPECT_FALSE(SubmitAnalyticsEvent(&throwing, event));
    EXPECT_TRUE(log.Contains("sdk down"));
    // Drops the fixed id, so a later call generates one instead of carrying this one on.
    SetAnalyticsSessionId("");
}

TEST(AnalyticsSession, GeneratedIdIsStableWithinARun) {
    // Forces a new id to be generated even if an earlier test set one.
    SetAnalyticsSessionId("");
    std::string first = AnalyticsSessionId();  // a copy: the id must not change later
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(AnalyticsSessionId(), first);
}

TEST_F(ChannelsReset, SdkEventsGoToTheirOwnChannel) {
    MemoryAnalyticsBackend attribution, social, analytics;
    InstallAnalyticsBackend(&analytics);
    InstallSdkBackend(SdkChannel::Attribution, &attribution);
    // The social slot is still empty while the other two are filled: the event is refused, not
    // passed to another back end.
    EXPECT_FALSE(SubmitSdkEvent(SdkChannel::Social, "share", {}));
    InstallSdkBackend(SdkChannel::Social, &social);
    EXPECT_TRUE(SubmitSdkEvent(SdkChannel::Attribution, "af_level_achieved",
                               {{"af_level", std::string("3")}}));
    EXPECT_TRUE(SubmitSdkEvent(SdkChannel::Social, "fb_level", {{"value", 1.5}}));
    ASSERT_EQ(attribution.events().size(), 1u);
    EXPECT_EQ(attribution.events()[0].sdk, "attribution");
    EXPECT_EQ(attribution.events()[0].name, "af_level_achieved");
    ASSERT_EQ(social.events().size(), 1u);
    EXPECT_EQ(social.events()[0].sdk, "social");
    EXPECT_TRUE(analytics.events().empty());
}

}  // namespace
}  // namespace tessel

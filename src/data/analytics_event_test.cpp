/*
 * Drives the logging calls against an in-memory back end and log sink, and compares both the line
 * written and the event submitted. The fixture pins the clock and the session id so that each
 * event's time and session are predictable, and undoes these global settings after each test.
 * Later tests swap in no back end, a throwing one, a throwing log sink or one that writes a file.
 */
#include "data/analytics_event.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "platform/temp_dir.h"

namespace tessel {
namespace {

class AnalyticsEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock, the session id and the installed back end outlive the fixture object, so each
        // setting made here needs its counterpart in TearDown.
        engine::WallClock::SetFixed(1700000000);
        SetAnalyticsSessionId("test-session");
        InstallAnalyticsBackend(&backend);
    }
    void TearDown() override {
        // The installed pointer refers to the fixture's own member, so it is cleared before that
        // member is destroyed.
        InstallAnalyticsBackend(nullptr);
        SetAnalyticsSessionId("");
        engine::WallClock::Reset();
    }

    MemoryAnalyticsBackend backend;
    engine::MemoryLogSink log;
};

TEST_F(AnalyticsEventTest, DebugLineAndParamsForEachForm) {
    struct Case {
        std::function<void()> call;
        std::string line;
        std::vector<std::pair<std::string, AnalyticsValue>> params;
    };
    // A lone integer arrives as text, while an integer among several pairs stays an integer param:
    // "level_name", 7 gives the string "7", but "moves", 12 gives the int64 12. The debug line
    // looks the same for both.
    const std::vector<Case> cases = {
        {[] { AnalyticsEvent::LogEvent("open_app"); }, "eventname: open_app", {}},
        {[] { AnalyticsEvent::LogEvent("level_win", "level_name", 7); },
         "eventname: level_win\nlevel_name: 7",
         {{"level_name", std::string("7")}}},
        {[] { AnalyticsEvent::LogEvent("spend", "amount", std::int64_t{-30000000000}); },
         "eventname: spend\namount: -30000000000",
         {{"amount", std::string("-30000000000")}}},
        {[] { AnalyticsEvent::LogEvent("shop", "item", std::string("pack_1")); },
         "eventname: shop\nitem: pack_1",
         {{"item", std::string("pack_1")}}},
        {[] { AnalyticsEvent::LogEvent("booster", "type", "hammer", "where", "level"); },
         "eventname: booster\ntype: hammer\nwhere: level",
         {{"type", std::string("hammer")}, {"where", std::string("level")}}},
        {[] { AnalyticsEvent::LogEvent("lose", "level_name", "4", "moves", 12, "reason", "full"); },
         "eventname: lose\nlevel_name: 4\nmoves: 12\nreason: full",
         {{"level_name", std::string("4")},
          {"moves", std::int64_t{12}},
          {"reason", std::string("full")}}},
        {[] {
             // Six pairs make twelve arguments, the most the template accepts. 4L and
             // std::size_t{6} show that other integer types are converted to int64.
             AnalyticsEvent::LogEvent("six", "a", "1", "b", 2, "c", "3", "d", 4L, "e", "5", "f",
                                      std::size_t{6});
         },
         "eventname: six\na: 1\nb: 2\nc: 3\nd: 4\ne: 5\nf: 6",
         {{"a", std::string("1")},
          {"b", std::int64_t{2}},
          {"c", std::string("3")},
          {"d", std::int64_t{4}},
          {"e", std::string("5")},
          {"f", std::int64_t{6}}}},
        {[] {
             // Goes straight to the vector overload; "z" ahead of "a" shows that params keep the
             // order given and are not sorted.
             AnalyticsEvent::LogEvent(
                 "general", {AnalyticsEvent::Text("z", "last"), AnalyticsEvent::Int("a", 1)});
         },
         "eventname: general\nz: last\na: 1",
         {{"z", std::string("last")}, {"a", std::int64_t{1}}}},
    };
    for (const auto& c : cases) {
        c.call();
        // Expecting exactly one line and one event per case relies on Take emptying what the
        // earlier cases left behind.
        auto lines = log.Take();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].text, c.line);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
        auto events = backend.Take();
        ASSERT_EQ(events.size(), 1u) << c.line;
        const auto& event = events[0];
        EXPECT_TRUE(event.sdk.empty());
        EXPECT_DOUBLE_EQ(event.time, 1700000000);
        EXPECT_EQ(event.session, "test-session");
        // ASSERT ends the test on a mismatch, which keeps the indexing in the loop below within
        // bounds.
        ASSERT_EQ(event.params.size(), c.params.size()) << c.line;
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(event.params[i].name, c.params[i].first) << c.line;
            EXPECT_EQ(event.params[i].value, c.params[i].second) << c.line;
        }
    }
}

TEST_F(AnalyticsEventTest, WithoutBackendOnlyTheLineIsWritten) {
    // Replaces the fixture's back end with none. The member still exists, so it can show that
    // nothing reached it.
    InstallAnalyticsBackend(nullptr);
    AnalyticsEvent::LogEvent("level_win", "level_name", 3);
    EXPECT_EQ(log.Count("eventname: level_win\nlevel_name: 3"), 1);
    EXPECT_TRUE(backend.events().empty());
}

// Throws on each event it is given, to exercise the catch around the submission in Send.
class ThrowingBackend : public AnalyticsBackend {
public:
    void LogEvent(const AnalyticsEventData&) override { throw std::runtime_error("boom"); }
};

TEST_F(AnalyticsEventTest, ThrowingBackendNeverReachesTheCaller) {
    ThrowingBackend throwing;
    InstallAnalyticsBackend(&throwing);
    EXPECT_NO_THROW(AnalyticsEvent::LogEvent("level_win", "level_name", 3));
    EXPECT_EQ(log.Count("eventname: level_win\nlevel_name: 3"), 1);
}

TEST_F(AnalyticsEventTest, ThrowingLogSinkNeverReachesTheCaller) {
    // The token lets the sink be removed again before the test ends. The event must still arrive
    // although logging threw, because the two steps are caught separately.
    int token =
        engine::Debug::AddSink([](const engine::LogLine&) { throw std::runtime_error("x"); });
    EXPECT_NO_THROW(AnalyticsEvent::LogEvent("open_app"));
    engine::Debug::RemoveSink(token);
    ASSERT_EQ(backend.events().size(), 1u);
    EXPECT_EQ(backend.events()[0].name, "open_app");
}

TEST_F(AnalyticsEventTest, DirectEventsAreTypedAndSkipTheDebugLine) {
    AnalyticsEvent::LogDirect("ad_impression", {AnalyticsEvent::Text("ad_platform", "sim"),
                                                AnalyticsEvent::Double("value", 0.0125)});
    EXPECT_TRUE(log.lines().empty());
    ASSERT_EQ(backend.events().size(), 1u);
    const auto& event = backend.events()[0];
    EXPECT_EQ(event.name, "ad_impression");
    EXPECT_EQ(event.sdk, "analytics-direct");
    ASSERT_EQ(event.params.size(), 2u);
    EXPECT_EQ(event.params[1].value, AnalyticsValue(0.0125));
}

TEST_F(AnalyticsEventTest, JsonLinesFileHoldsTheEventsInOrder) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const auto path = AnalyticsLogPath(dir.path());
    {
        // The inner scope destroys the file back end before the file is read back. It is
        // uninstalled first, so no installed pointer outlives it.
        JsonlAnalyticsBackend file(path);
        InstallAnalyticsBackend(&file);
        AnalyticsEvent::LogEvent("play_level", "level_name", 12);
        AnalyticsEvent::LogEvent("lose", "level_name", "4", "moves", 9);
        AnalyticsEvent::LogDirect("ad_revenue", {AnalyticsEvent::Double("value", 1.5)});
        InstallAnalyticsBackend(nullptr);
    }
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    // Whole objects are compared, so an extra key would fail too: an event with an empty sdk must
    // be written without an "sdk" member.
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"name":"play_level",
        "params":[{"name":"level_name","type":"text","value":"12"}],
        "time":1700000000.0,"session":"test-session"})"));
    // "moves" is the second pair, hence index 1; its 9 stays a JSON number typed "int", unlike the
    // "12" above.
    EXPECT_EQ(lines[1]["params"][1],
              nlohmann::json::parse(R"({"name":"moves","type":"int","value":9})"));
    EXPECT_EQ(lines[2]["sdk"], "analytics-direct");
    EXPECT_EQ(lines[2]["params"][0]["type"], "double");
}

}  // namespace
}  // namespace tessel

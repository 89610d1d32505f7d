/*
 * Runs the controller against a scripted service, a memory store, a recording analytics backend
 * and a log sink, then compares fields, stored texts, events and log lines. A test sets the
 * service's answers and calls Start, which builds the controller and drains the main queue;
 * calling Start again stands for a later run, since store and service stay. The later tests put
 * the HTTP service and a loopback server in place of the scripted one and wait in real time, up to
 * a limit. The wall clock is fixed, so times in log lines can be compared exactly.
 */
#include "data/remote_config_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "data/service_data.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "platform/analytics_backend.h"
#include "platform/memory_store.h"
#include "platform/push_messaging.h"
#include "platform/remote_config_service.h"
#include "support/canned_http_server.h"

namespace tessel {
namespace {

using namespace std::chrono_literals;
using Values = std::map<std::string, std::string>;

// Also the base of the throttle times: kNow + 120 prints as 22:15:20 on the same day.
constexpr double kNow = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
// A table that passes both parsing and validation. Tests recognise it by its match value of 70 and
// its largest column amount, 4.
constexpr const char* kDiff =
    R"({"listDifficultConfigs":[{"difficultyType":2,"percentMatchHexaColorOnMap":70,)"
    R"("percentSameColorTypeInColumn":[{"percent":1,"value":1}],)"
    R"("percentAmountHexaInColumn":[{"percent":1,"valueMin":2,"valueMax":4}]}]})";
// Parses, but asks for stacks far taller than the board holds.
constexpr const char* kDiffMillionTiles =
    R"({"listDifficultConfigs":[{"difficultyType":2,"percentMatchHexaColorOnMap":70,)"
    R"("percentSameColorTypeInColumn":[{"percent":1,"value":1}],)"
    R"("percentAmountHexaInColumn":[{"percent":1,"valueMin":1000000,"valueMax":1000000}]}]})";

// A service whose every answer is set by the test; completions go through the queue as the
// real one's do.
class ScriptedRemoteConfig : public RemoteConfigService {
public:
    // Keeps a reference, so the queue must outlive the service.
    explicit ScriptedRemoteConfig(engine::MainThreadQueue& queue) : queue_(queue) {}

    // Read when the queued step runs, not when the check is asked for, so a test may set it until
    // then.
    RemoteReadiness readiness = RemoteReadiness::Available;
    std::string status = "ready";
    // The third value is the end of the throttle, the fourth the fetch time.
    LastFetchInfo outcome{FetchStatus::Success, FetchFailureReason::None, 0, kNow};
    // What the server would send; active is what GetValue can see. Activate copies the one to the
    // other after a successful fetch. active outlasts a run, so a later failed fetch still finds
    // the old values there.
    Values fetched;
    Values active;
    std::vector<double> fetchAges;

    void CheckAndFixDependencies(std::function<void(RemoteReadiness, std::string)> done) override {
        queue_.Enqueue([this, done] { done(readiness, status); });
    }
    // The outcome is taken over when the queued step runs; until then LastFetch() gives the
    // previous result.
    void Fetch(double cacheAgeSeconds, std::function<void()> done) override {
        fetchAges.push_back(cacheAgeSeconds);
        queue_.Enqueue([this, done] {
            last_ = outcome;
            done();
        });
    }
    void Activate(std::function<void()> done) override {
        // The whole map is replaced, so a key left out of fetched reads as empty even if an
        // earlier fetch had brought it.
        if (last_.status == FetchStatus::Success) active = fetched;
        queue_.Enqueue(done);
    }
    std::string GetValue(std::string_view key) const override {
        auto it = active.find(std::string(key));
        // An empty text stands for a missing key, which is how GetConfigValue treats it.
        return it == active.end() ? "" : it->second;
    }
    LastFetchInfo LastFetch() const override { return last_; }

private:
    engine::MainThreadQueue& queue_;
    LastFetchInfo last_;
};

class RemoteConfigControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::WallClock::SetFixed(kNow);
        InstallStore(&store);
        InstallAnalyticsBackend(&events);
    }
    void TearDown() override {
        // The controller goes first, while the store and the analytics backend it writes to are
        // still installed.
        controller.reset();
        InstallAnalyticsBackend(nullptr);
        InstallStore(nullptr);
        engine::WallClock::Reset();
    }

    // Runs main-queue passes (frames) until nothing is left.
    void Settle() {
        // Each stage of a run queues the next: readiness, fetch, activation, application, store
        // writes. The limit of 50 ends the loop if steps keep queuing more.
        for (int i = 0; i < 50 && queue.Pending() > 0; ++i) queue.RunPass();
    }
    // Replaces any earlier controller but keeps config, store, service and push. A test that needs
    // a fresh record has to reset config itself, or values applied by the earlier run stay in it.
    void Start(RemoteConfigService* service, std::function<void()> init = nullptr) {
        controller = std::make_unique<RemoteConfigController>(
            &config, std::move(init), RemoteConfigPlatform{service, &push, &queue});
        Settle();
    }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (auto& e : events.events()) names.push_back(e.name);
        return names;
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (auto& l : log.lines()) out.push_back(l.text);
        return out;
    }
    // The text of the event's only text parameter.
    std::string FailedMessage() {
        for (auto& e : events.events()) {
            if (e.name != "remote_config_load_failed") continue;
            // An event of another shape gives "?" and a missing event gives an empty text, so
            // either one fails the comparison with the expected message.
            if (e.params.size() != 1 || e.params[0].name != "load_config_failed_message")
                return "?";
            return std::get<std::string>(e.params[0].value);
        }
        return "";
    }
    // What an earlier successful run left in the store.
    void StoreEarlierRun() {
        // Each integer text differs from the default it replaces (25 against 10, 4 against 2, 6
        // against 1, and 0 against 1 for both switches), so a test can tell stored values from
        // defaults.
        store.SetString("inter_capping", "25");
        store.SetString("level_show_rate", "4");
        store.SetString("inter_start_level", "6");
        store.SetString("use_visual_ver2", "0");
        store.SetString("enable_check_internet", "0");
        store.SetString("diff_config", kDiff);
        // Keeps campaign_first_open out of the events expected from the next run.
        ServiceData::playedGame = true;
    }

    MemoryStore store;
    MemoryAnalyticsBackend events;
    engine::MemoryLogSink log;
    // Declaration order matters here: the queue comes before the service that refers to it, and
    // the controller comes last, so it is destroyed before the things it points to.
    engine::MainThreadQueue queue;
    PushMessagingService push;
    RemoteConfigData config;
    ScriptedRemoteConfig service{queue};
    std::unique_ptr<RemoteConfigController> controller;
};

// Follows one full run in which all six keys arrive with usable texts that differ from the
// defaults.
TEST_F(RemoteConfigControllerTest, SuccessAppliesEveryKeyStoresTheTextsAndReports) {
    service.fetched = {{"inter_capping", "30"},        {"level_show_rate", "5"},
                       {"inter_start_level", "3"},     {"use_visual_ver2", "0"},
                       {"enable_check_internet", "0"}, {"diff_config", kDiff}};
    Start(&service);

    EXPECT_TRUE(controller->isInitialized);
    EXPECT_EQ(service.fetchAges, std::vector<double>{0});
    EXPECT_EQ(config.interTimestep, 30);
    EXPECT_EQ(config.levelStartShowingInter, 3);
    EXPECT_EQ(controller->levelShowRate, 5);
    EXPECT_FALSE(controller->useVisualVer2);
    EXPECT_FALSE(controller->isEnableCheckInternet);
    ASSERT_TRUE(controller->difficultSpawnData);
    ASSERT_EQ(controller->difficultSpawnData->listDifficultConfigs.size(), 1u);
    EXPECT_EQ(controller->difficultSpawnData->listDifficultConfigs[0].percentMatchHexaColorOnMap,
              70);
    // Accepted texts are stored as received, not rebuilt from the parsed values.
    for (const auto& [key, text] : service.fetched)
        EXPECT_EQ(store.GetString(key, "-"), text) << key;

    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_app", "campaign_first_open",
                                                      "remote_config_load_success"}));
    EXPECT_TRUE(ServiceData::playedGame);

    // The order shows the queuing: the success event stands before "UpdateData" because that call
    // only queues the work. The keys follow the order in ApplyData, and diff_config has no
    // TryParseIntData line since it is parsed as a table.
    const std::vector<std::string> expected = {
        "Fetching data...",
        "eventname: open_app",
        "eventname: campaign_first_open",
        "Remote data loaded and ready (last fetch time 2023-11-14 22:13:20 UTC).",
        "Completed.",
        "eventname: remote_config_load_success",
        "UpdateData",
        "GetConfigValue: inter_capping value: 30",
        "TryParseIntData: inter_capping value: 30",
        "GetConfigValue: level_show_rate value: 5",
        "TryParseIntData: level_show_rate value: 5",
        "GetConfigValue: inter_start_level value: 3",
        "TryParseIntData: inter_start_level value: 3",
        "GetConfigValue: use_visual_ver2 value: 0",
        "TryParseIntData: use_visual_ver2 value: 0",
        "GetConfigValue: enable_check_internet value: 0",
        "TryParseIntData: enable_check_internet value: 0",
        std::string("GetConfigValue: diff_config value: ") + kDiff,
        std::string("diff_config: ") + kDiff,
    };
    EXPECT_EQ(Lines(), expected);
}

// One key arrives; the others find nothing in the service or the store and fall to their defaults,
// which are then stored as if they had been sent.
TEST_F(RemoteConfigControllerTest, KeyMissingOnSuccessStoresItsDefault) {
    service.fetched = {{"inter_start_level", "4"}};
    config.interTimestep = 12;
    Start(&service);

    EXPECT_EQ(store.GetString("level_show_rate", "-"), "2");
    EXPECT_EQ(controller->levelShowRate, 2);
    // The asset's own value is the default, and is stored too.
    EXPECT_EQ(store.GetString("inter_capping", "-"), "12");
    EXPECT_EQ(config.interTimestep, 12);
    EXPECT_EQ(store.GetString("use_visual_ver2", "-"), "1");
    EXPECT_EQ(store.GetString("enable_check_internet", "-"), "1");
    // The fallback "-" tells a stored empty text from an absent key. An empty diff_config passes
    // the check and is written, yet sets no table.
    EXPECT_EQ(store.GetString("diff_config", "-"), "");
    EXPECT_FALSE(controller->difficultSpawnData);
}

// The stored text comes before the default: level_show_rate is missing from the fetch, so 4 is
// read from the store, applied and written back, while the fetched 40 wins over the stored 25.
TEST_F(RemoteConfigControllerTest, KeyMissingOnSuccessKeepsTheTextStoredByAnEarlierRun) {
    StoreEarlierRun();
    service.fetched = {{"inter_capping", "40"}};
    Start(&service);
    EXPECT_EQ(config.interTimestep, 40);
    EXPECT_EQ(controller->levelShowRate, 4);
    EXPECT_EQ(store.GetString("level_show_rate", "-"), "4");
}

// One kind of failed fetch, with the log line and the event text it must produce.
struct FailureCase {
    const char* label;
    FetchFailureReason reason;
    const char* firstLine;  // the line before "Faild."
    const char* message;
};
// GoogleTest finds this function by argument-dependent lookup and prints the label in place of the
// struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

class RemoteConfigFailure : public RemoteConfigControllerTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteConfigFailure, AfterAnEarlierSuccessTheStoredTextsApply) {
    StoreEarlierRun();
    // The throttle ends two minutes after kNow. In the Error case the controller does not read
    // that time.
    service.outcome = {FetchStatus::Failure, GetParam().reason, kNow + 120, 0};
    // Active values the service happens to hold must not win over the stored ones.
    service.active = {{"level_show_rate", "9"}, {"inter_capping", "99"}};
    Start(&service);

    EXPECT_EQ(config.interTimestep, 25);
    EXPECT_EQ(config.levelStartShowingInter, 6);
    EXPECT_EQ(controller->levelShowRate, 4);
    EXPECT_FALSE(controller->useVisualVer2);
    EXPECT_FALSE(controller->isEnableCheckInternet);
    EXPECT_TRUE(controller->difficultSpawnData);
    EXPECT_EQ(store.GetString("level_show_rate", "-"), "4") << "a failed fetch stores nothing";

    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_app", "remote_config_load_failed"}));
    EXPECT_EQ(FailedMessage(), GetParam().message);
    auto lines = Lines();
    auto first = std::find(lines.begin(), lines.end(), GetParam().firstLine);
    ASSERT_NE(first, lines.end()) << GetParam().firstLine;
    ASSERT_NE(first + 1, lines.end());
    // Holds because the values are applied in a later queued step; applied at once, their log
    // lines would stand between these two.
    EXPECT_EQ(*(first + 1), "Faild.");
    EXPECT_EQ(log.Count("UpdateData"), 1);
}

// The label becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Reasons, RemoteConfigFailure,
    ::testing::Values(FailureCase{"throttled", FetchFailureReason::Throttled,
                                  "Fetch throttled until 2023-11-14 22:15:20 UTC", "Throttled"},
                      FailureCase{"error", FetchFailureReason::Error,
                                  "Fetch failed for unknown reason", "Error"}),
    [](const auto& info) { return std::string(info.param.label); });

// Nothing is stored and the fetch fails, so each setting falls to its default. For inter_capping
// that is the 14 already in the record.
TEST_F(RemoteConfigControllerTest, FailureOnFirstRunUsesTheDefaults) {
    service.outcome = {FetchStatus::Failure, FetchFailureReason::Error, 0, 0};
    config.interTimestep = 14;
    Start(&service);
    EXPECT_EQ(config.interTimestep, 14);
    EXPECT_EQ(controller->levelShowRate, 2);
    EXPECT_TRUE(controller->useVisualVer2);
    EXPECT_TRUE(controller->isEnableCheckInternet);
    // Defaults are written after a successful fetch, not after a failed one.
    EXPECT_FALSE(store.HasKey("level_show_rate"));
}

// Neither outcome reaches a call of UpdateData, so the fields keep their initial values although
// the store holds others: levelShowRate stays 2 and does not become 4.
TEST_F(RemoteConfigControllerTest, InvalidReasonAndPendingApplyAndSendNothing) {
    for (auto outcome : {LastFetchInfo{FetchStatus::Failure, FetchFailureReason::Invalid, 0, 0},
                         LastFetchInfo{FetchStatus::Pending, FetchFailureReason::None, 0, 0}}) {
        // Both rounds share the backend and the log; left as they are, the second round would also
        // count the open_app of the first.
        events.Take();
        log.Clear();
        StoreEarlierRun();
        service.outcome = outcome;
        config = RemoteConfigData{};
        Start(&service);
        EXPECT_EQ(EventNames(), std::vector<std::string>{"open_app"});
        EXPECT_EQ(log.Count("UpdateData"), 0);
        EXPECT_EQ(controller->levelShowRate, 2);
        EXPECT_EQ(config.interTimestep, 10);
        EXPECT_EQ(log.Count("Latest Fetch call still pending."),
                  outcome.status == FetchStatus::Pending ? 1 : 0);
    }
}

// A failed readiness check ends the run before any fetch, but initCallback is still called, once.
TEST_F(RemoteConfigControllerTest, NotAvailableLogsOneErrorAndSendsNoOpenEvents) {
    service.readiness = RemoteReadiness::NotAvailable;
    service.status = "no remote configuration address";
    StoreEarlierRun();
    // Undoes the mark set by StoreEarlierRun, so the check below can show that the first open is
    // not used up when no event was sent.
    ServiceData::playedGame = false;
    int initCalls = 0;
    Start(&service, [&] { ++initCalls; });

    EXPECT_EQ(initCalls, 1);
    EXPECT_FALSE(controller->isInitialized);
    EXPECT_TRUE(service.fetchAges.empty());
    EXPECT_TRUE(events.events().empty());
    EXPECT_FALSE(ServiceData::playedGame);
    // Cached texts are not applied either.
    EXPECT_EQ(controller->levelShowRate, 2);
    EXPECT_TRUE(controller->useVisualVer2);
    EXPECT_EQ(config.interTimestep, 10);
    // A single line in all means that neither a fetch nor UpdateData was started, since both log
    // when they begin.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text,
              "Remote configuration not available: no remote configuration address");
}

// The second Start finds playedGame set by the first and skips campaign_first_open; the other two
// events belong to each run.
TEST_F(RemoteConfigControllerTest, FirstOpenIsSentOncePerInstallOpenAppOncePerRun) {
    Start(&service);
    Start(&service);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_app", "campaign_first_open",
                                                      "remote_config_load_success", "open_app",
                                                      "remote_config_load_success"}));
}

// nullopt marks a text that must be refused.
struct IntCase {
    const char* text;
    std::optional<int> value;
};

// Several refused texts begin like a number, and only the demand that the whole text is used up
// stops them: "0x10" would give 0, and "1e3" and "1 2" would give 1. 2147483648 is one more than a
// 32-bit int holds.
TEST(RemoteConfigParse, DecimalIntegersOnly) {
    const IntCase cases[] = {{"12", 12},
                             {" 7 ", 7},
                             {"-3", -3},
                             {"+4", 4},
                             {"0", 0},
                             {"2147483647", 2147483647},
                             {"1.5", std::nullopt},
                             {"abc", std::nullopt},
                             {"", std::nullopt},
                             {"2147483648", std::nullopt},
                             {"0x10", std::nullopt},
                             {"1e3", std::nullopt},
                             {"+-1", std::nullopt},
                             {"--1", std::nullopt},
                             {"1 2", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(RemoteConfigController::ParseDecimalInt(c.text), c.value) << '"' << c.text << '"';
    }
}

// Shows the difference between a refused text and a switch turned off: "yes" is no integer, so its
// switch stays on and nothing is stored, while "2" is one, so it is stored and turns its switch
// off.
TEST_F(RemoteConfigControllerTest, NonNumericValuesKeepThePreviousSetting) {
    service.fetched = {{"inter_capping", "ten"},
                       {"use_visual_ver2", "yes"},
                       {"level_show_rate", "3.5"},
                       {"enable_check_internet", "2"}};
    Start(&service);
    EXPECT_EQ(config.interTimestep, 10);
    EXPECT_TRUE(controller->useVisualVer2);
    EXPECT_EQ(controller->levelShowRate, 2);
    // Any integer other than 1 switches off.
    EXPECT_FALSE(controller->isEnableCheckInternet);
    EXPECT_EQ(log.Count("TryParseIntData: inter_capping value: ten"), 1);
    // Only a text that parses is kept for later runs.
    EXPECT_FALSE(store.HasKey("use_visual_ver2"));
    EXPECT_FALSE(store.HasKey("inter_capping"));
    EXPECT_EQ(store.GetString("enable_check_internet", "-"), "2");
}

// Tries both sides of each upper limit: 99999 and 100000 for level_show_rate, 86400 and 86401 for
// inter_capping, 100000 and 100001 for inter_start_level. The lower ends are tried with the limit
// itself and with values below it.
TEST_F(RemoteConfigControllerTest, IntegersOutsideTheirRangeKeepTheSettingAndAreNotStored) {
    struct Case {
        const char* key;
        const char* text;
        bool applied;
    };
    const Case cases[] = {
        {"level_show_rate", "2147483647", false},  // the prompt level would overflow
        {"level_show_rate", "100000", false},     {"level_show_rate", "-1", false},
        {"level_show_rate", "99999", true},       {"level_show_rate", "0", true},
        {"inter_capping", "-5", false},           {"inter_capping", "86401", false},
        {"inter_capping", "86400", true},         {"inter_capping", "0", true},
        {"inter_start_level", "0", false},        {"inter_start_level", "-3", false},
        {"inter_start_level", "100001", false},   {"inter_start_level", "100000", true},
        {"inter_start_level", "1", true},
    };
    // Looks the controller up at call time, because Start puts a new one in place for each case.
    auto field = [&](const std::string& key) {
        if (key == "level_show_rate") return controller->levelShowRate;
        if (key == "inter_capping") return config.interTimestep;
        return config.levelStartShowingInter;
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.key) + " = " + c.text;
        // A text stored by an earlier case would otherwise still be there, and HasKey would say
        // nothing about the present one.
        store.Clear();
        log.Clear();
        config = RemoteConfigData{};
        service.outcome = {FetchStatus::Success, FetchFailureReason::None, 0, kNow};
        service.fetched = {{c.key, c.text}};
        Start(&service);
        // The defaults of the three fields, as a new controller and a reset config hold them.
        const int before = c.key == std::string("level_show_rate") ? 2
                           : c.key == std::string("inter_capping") ? 10
                                                                   : 1;
        if (c.applied) {
            EXPECT_EQ(field(c.key), std::stoi(c.text)) << label;
            EXPECT_EQ(store.GetString(c.key, "-"), c.text) << label;
        } else {
            EXPECT_EQ(field(c.key), before) << label;
            EXPECT_FALSE(store.HasKey(c.key)) << label;
            // The warning prints the parsed number, so the comparison relies on case texts written
            // just as an int is printed, without spaces or a plus.
            EXPECT_TRUE(log.Contains(std::string("remote value \"") + c.key +
                                     "\" ignored: " + c.text + " is outside"))
                << label;
        }
    }

    // A value stored by an older build is refused on every offline start, too.
    store.Clear();
    // After a failed fetch the storing check is not asked, so this text gets as far as the range
    // test in TryParseIntData, which refuses it and leaves the default of 2.
    store.SetString("level_show_rate", "2147483647");
    service.outcome = {FetchStatus::Failure, FetchFailureReason::Error, 0, 0};
    Start(&service);
    EXPECT_EQ(controller->levelShowRate, 2);
}

// A fetch that succeeds but brings a text that fails its check must not cost later offline runs
// the good text an earlier fetch stored.
TEST_F(RemoteConfigControllerTest, UnusableFetchedTextKeepsTheStoredGoodOne) {
    struct Case {
        const char* key;
        std::string text;
    };
    // Covers texts that are no integer, integers out of range, and tables that fail either parsing
    // or validation.
    const Case cases[] = {
        {"inter_capping", "ten"},
        {"inter_capping", "-5"},
        {"level_show_rate", "2147483647"},
        {"inter_start_level", "1.5"},
        {"use_visual_ver2", "yes"},
        {"enable_check_internet", ""},  // empty: the stored text is chosen and stays
        {"diff_config", "{not json"},
        {"diff_config", R"({"listDifficultConfigs":"x"})"},
        {"diff_config", kDiffMillionTiles},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.key) + " = " + c.text;
        store.Clear();
        StoreEarlierRun();
        // Taken before the run, as the text that must still be stored after it.
        const std::string good = store.GetString(c.key, "-");
        config = RemoteConfigData{};
        service.outcome = {FetchStatus::Success, FetchFailureReason::None, 0, kNow};
        // The server sends the earlier values again, all but one of them spoilt.
        for (const char* key : {"inter_capping", "level_show_rate", "inter_start_level",
                                "use_visual_ver2", "enable_check_internet", "diff_config"}) {
            // Copies all six stored texts into the answer, which also repairs the key spoilt in
            // the round before.
            service.fetched[key] = store.GetString(key, "");
        }
        service.fetched[c.key] = c.text;
        Start(&service);
        EXPECT_EQ(store.GetString(c.key, "-"), good) << label;

        // The next run is offline and gets the earlier run's values.
        controller.reset();
        // The first run has already written stored values such as 25 and 6 into the record in most
        // rounds; the reset makes sure that those checked below come from the store.
        config = RemoteConfigData{};
        service.outcome = {FetchStatus::Failure, FetchFailureReason::Error, 0, 0};
        Start(&service);
        EXPECT_EQ(config.interTimestep, 25) << label;
        EXPECT_EQ(controller->levelShowRate, 4) << label;
        EXPECT_EQ(config.levelStartShowingInter, 6) << label;
        EXPECT_FALSE(controller->useVisualVer2) << label;
        EXPECT_FALSE(controller->isEnableCheckInternet) << label;
        ASSERT_TRUE(controller->difficultSpawnData) << label;
        EXPECT_EQ(controller->difficultSpawnData->listDifficultConfigs.at(0)
                      .percentAmountHexaInColumn.at(0)
                      .valueMax,
                  4)
            << label;
    }
}

// Calls UpdateData(true) directly with active set by hand, so each bad text meets a controller
// that already has a table in force.
TEST_F(RemoteConfigControllerTest, InvalidDiffConfigLeavesThePreviousTable) {
    service.fetched = {{"diff_config", kDiff}, {"level_show_rate", "3"}};
    Start(&service);
    ASSERT_TRUE(controller->difficultSpawnData);
    // A copy, since the calls below could replace the table inside the controller.
    const DifficultSpawnData before = *controller->difficultSpawnData;

    for (const char* bad : {"{not json", R"({"listDifficultConfigs":"x"})", kDiffMillionTiles}) {
        service.active = {{"diff_config", bad}, {"level_show_rate", "8"}};
        log.Clear();
        controller->UpdateData(true);
        Settle();
        ASSERT_TRUE(controller->difficultSpawnData) << bad;
        EXPECT_EQ(*controller->difficultSpawnData, before) << bad;
        EXPECT_EQ(controller->levelShowRate, 8) << "values before diff_config keep their update";
        // The colon and space matter: they match the line logged after a table is accepted, but
        // neither the GetConfigValue line nor the warning, which both go on differently after the
        // key.
        EXPECT_FALSE(log.Contains("diff_config: ")) << bad;
        EXPECT_TRUE(log.Contains("remote value \"diff_config\" ignored: ")) << bad;
        // The refused text is not written either, although the fetch counts as successful.
        EXPECT_EQ(store.GetString("diff_config", "-"), kDiff) << bad;
    }
}

// FetchComplete registers the callbacks, so a run has to get that far before anything is
// delivered. Clearing the log then leaves just the two lines under test.
TEST_F(RemoteConfigControllerTest, PushCallbacksLogWithoutTheToken) {
    Start(&service);
    log.Clear();
    push.DeliverToken("secret-device-token-123");
    push.DeliverMessage("sender-42");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text.find("secret"), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find("registration token"), std::string::npos);
    EXPECT_EQ(log.lines()[1].text, "Received a new message from: sender-42");
}

// Builds the controller by hand because Start would drain the queue and leave no step waiting.
TEST_F(RemoteConfigControllerTest, StepsQueuedForADestroyedControllerDoNothing) {
    controller = std::make_unique<RemoteConfigController>(
        &config, nullptr, RemoteConfigPlatform{&service, &push, &queue});
    queue.RunPass();  // readiness: the fetch is now queued
    controller.reset();
    // The service and the queue live on and run the waiting steps. The fetch completion finds its
    // handle expired and does not call FetchComplete; the first-open step is dropped in the same
    // way, which leaves open_app as the one event.
    Settle();
    push.DeliverToken("t");
    EXPECT_EQ(EventNames(), std::vector<std::string>{"open_app"});
    EXPECT_FALSE(store.HasKey("level_show_rate"));
}

// --- Over HTTP, against a loopback server of the test's own ---------------------------------

using testing::CannedHttpServer;
using Pace = CannedHttpServer::Pace;

class RemoteConfigOverHttp : public RemoteConfigControllerTest {
protected:
    // Starts the controller on a real HTTP client and runs frames until the fetch has been
    // reported (bounded: a broken build must not hang).
    void StartHttp(const std::string& url, std::size_t maxBody = 64 * 1024) {
        HttpRemoteConfigOptions options;
        options.url = url;
        options.connectTimeout = 1;
        // Shorter than the limit for the whole fetch, so a server that falls silent and one that
        // sends too slowly run into different limits.
        options.readTimeout = 0.3;
        options.fetchDeadline = 1;
        options.maxBodyBytes = maxBody;
        http = std::make_unique<HttpRemoteConfigService>(options, queue);
        controller = std::make_unique<RemoteConfigController>(
            &config, nullptr, RemoteConfigPlatform{http.get(), &push, &queue});
        // Measured on the steady clock, which the fixed wall clock of the fixture does not stop.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        auto reported = [&] {
            for (auto& e : events.events()) {
                // The prefix matches both the success and the failure event.
                if (e.name.rfind("remote_config_load_", 0) == 0) return true;
            }
            // No event is sent when the service is not available, so the log line has to end the
            // wait.
            return log.Contains("Remote configuration not available");
        };
        while (!reported() && std::chrono::steady_clock::now() < deadline) {
            queue.RunPass();
            std::this_thread::sleep_for(1ms);
        }
        // The event is logged right after UpdateData has queued its step, so the values are not
        // yet applied when the loop ends.
        Settle();
    }
    void TearDown() override {
        // The controller keeps a plain pointer to the HTTP service, and the service is built on
        // the queue, so they go in this order while the queue still exists.
        controller.reset();
        http.reset();
        RemoteConfigControllerTest::TearDown();
    }
    std::unique_ptr<HttpRemoteConfigService> http;
};

// diff_config is JSON inside a JSON string, hence the escaped quotes. Its list has no entries but
// still counts as a table, so the optional is set, unlike after an empty text.
TEST_F(RemoteConfigOverHttp, SuccessAppliesAndAMissingKeyStoresItsDefault) {
    CannedHttpServer server(CannedHttpServer::Json(
        R"({"inter_capping":"45","use_visual_ver2":"0","diff_config":"{\"listDifficultConfigs\":[]}"})"));
    ASSERT_TRUE(server.ok());
    StartHttp(server.Url());
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_app", "campaign_first_open",
                                                      "remote_config_load_success"}));
    EXPECT_EQ(config.interTimestep, 45);
    EXPECT_FALSE(controller->useVisualVer2);
    EXPECT_EQ(store.GetString("level_show_rate", "-"), "2");
    EXPECT_EQ(controller->levelShowRate, 2);
    ASSERT_TRUE(controller->difficultSpawnData);
    EXPECT_TRUE(controller->difficultSpawnData->listDifficultConfigs.empty());
}

// An answer of the server, the pace at which it is sent, and the event text it must lead to.
struct HttpFailureCase {
    const char* label;
    std::string response;
    Pace pace;
    const char* message;
};
void PrintTo(const HttpFailureCase& c, std::ostream* os) {
    *os << c.label;
}

class RemoteConfigHttpFailure : public RemoteConfigOverHttp,
                                public ::testing::WithParamInterface<HttpFailureCase> {};

TEST_P(RemoteConfigHttpFailure, AfterAnEarlierSuccessTheCachedValuesApply) {
    StoreEarlierRun();
    CannedHttpServer server(GetParam().response, GetParam().pace);
    ASSERT_TRUE(server.ok());
    // The limit of 256 bytes lies below the 400 digits of the oversized case; the default of 64 *
    // 1024 would let that body through.
    StartHttp(server.Url(), 256);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_app", "remote_config_load_failed"}));
    EXPECT_EQ(FailedMessage(), GetParam().message);
    EXPECT_EQ(config.interTimestep, 25);
    EXPECT_EQ(controller->levelShowRate, 4);
    EXPECT_FALSE(controller->useVisualVer2);
    EXPECT_TRUE(controller->difficultSpawnData);
    EXPECT_EQ(log.Count("Faild."), 1);
}

// Of these answers only the 429 counts as throttled. The trickling server stays within the limit
// for a single read, so the limit for the whole fetch has to end it.
INSTANTIATE_TEST_SUITE_P(
    Answers, RemoteConfigHttpFailure,
    ::testing::Values(
        HttpFailureCase{"throttled",
                        "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 120\r\nContent-Length: "
                        "0\r\nConnection: close\r\n\r\n",
                        Pace::whole, "Throttled"},
        HttpFailureCase{"server_error",
                        "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: "
                        "close\r\n\r\n",
                        Pace::whole, "Error"},
        HttpFailureCase{"malformed_json", CannedHttpServer::Json(R"({"inter_capping": "3)"),
                        Pace::whole, "Error"},
        HttpFailureCase{
            "oversized_body",
            CannedHttpServer::Json("{\"inter_capping\":\"" + std::string(400, '1') + "\"}"),
            Pace::whole, "Error"},
        HttpFailureCase{"never_answers", "", Pace::silent, "Error"},
        // Each byte comes within the read time-out; the answer would take minutes.
        HttpFailureCase{"trickles", "HTTP/1.1 200 OK\r\nX-Slow: " + std::string(4000, 'a'),
                        Pace::trickle, "Error"}),
    [](const auto& info) { return std::string(info.param.label); });

// The pause counts from the fixed clock: 22:13:20 plus the 120 seconds of Retry-After gives
// 22:15:20.
TEST_F(RemoteConfigOverHttp, ThrottledAnswerLogsTheEndOfThePause) {
    StoreEarlierRun();
    CannedHttpServer server(
        "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 120\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(server.ok());
    StartHttp(server.Url());
    EXPECT_EQ(log.Count("Fetch throttled until 2023-11-14 22:15:20 UTC"), 1);
}

// The run ends at the readiness check, so the fields are compared with their initial values and
// not with defaults applied by UpdateData.
TEST_F(RemoteConfigOverHttp, FirstRunWithNoAddressKeepsTheDefaultsAndSendsNothing) {
    StartHttp("");
    EXPECT_TRUE(events.events().empty());
    EXPECT_FALSE(controller->isInitialized);
    EXPECT_EQ(controller->levelShowRate, 2);
    EXPECT_TRUE(controller->useVisualVer2);
    EXPECT_TRUE(controller->isEnableCheckInternet);
    EXPECT_FALSE(controller->difficultSpawnData);
    EXPECT_EQ(config.interTimestep, 10);
    EXPECT_EQ(config.levelStartShowingInter, 1);
    EXPECT_FALSE(ServiceData::playedGame);
    // Not even default texts are written, since storing needs a successful fetch.
    EXPECT_EQ(store.size(), 0u);
}

}  // namespace
}  // namespace tessel

// The home screen driven end to end through the in-process driver: lives that come back while
// the player waits at home, the refill popup from Play, the tabs and their slide, the win-streak
// popup, the badges, the hooks that other features hang on, the settings popup with its
// developer panel, and the first-level guide.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "engine/clock.h"
#include "engine/operations.h"
#include "engine/world.h"
#include "platform/audio_output.h"
#include "platform/pass_code.h"
#include "play/popup_setting_controller.h"
#include "services/ad_bridge.h"
#include "services/max_manager.h"
#include "shell/game_service_controller.h"
#include "shell/home_ui.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

// Drives the home screen from boot to the start of a level with the wall clock set to one known
// instant, so that countdown texts can be checked to the second. A test stores its keys, reloads
// the scene through Home so that the screen is built from them, then presses by path and checks
// texts, popups and events. Events doubles as a drain: one answer is thrown away so that the next
// holds what followed. The fixture also changes static state that outlives a game, and its
// destructor puts that back. The layout suite reuses the fixture at several screen sizes, and the
// last test compares two whole games.
constexpr double kNow = 1'800'000'000.0;
constexpr const char* kTestCode = "Home-Test-Code1";

// The size has to be in the options before the game is built, which is why the layout suite passes
// it through the fixture's constructor.
GameOptions SizedOptions(int width, int height) {
    GameOptions o = testing::InMemoryGameOptions();
    o.width = width;
    o.height = height;
    return o;
}

// Wraps one game and driver per test. The debug flag, the rating flag, the build settings and the
// wall clock are static and shared by all tests in the process, so whatever the constructor
// changes there the destructor must undo, or the next test starts from it.
class HomeFlowTest : public ::testing::Test {
protected:
    explicit HomeFlowTest(GameOptions options = testing::InMemoryGameOptions())
        : game_(std::move(options)), driver_(game_) {
        // Copied before the pass code hash is replaced below, so the destructor can restore the
        // settings whole.
        savedSettings_ = GameServiceController::buildSettings;
        PopupSettingController::isDebugOn = false;
        HomeUI::popupRateShowed = true;  // the rating popup has its own tests
        // Sent before Boot, so that the game already starts at kNow and life timers stored from
        // kNow line up with it.
        Send({{"cmd", "clock"}, {"unix", kNow}});
        game_.Boot(SceneIndex::home);
        // The settings hold only a hash, so the test puts in the hash of its own code, and Unlock
        // can then log in by typing kTestCode.
        GameServiceController::buildSettings.developerPassCodeHash =
            HashPassCode(kTestCode, "5eed5eed5eed5eed5eed5eed5eed5eed", 10);
        if (ADBridge::instance && ADBridge::instance->maxAds)
            ADBridge::instance->maxAds->sdk()->Script(true);
        Settle();
        // Drops what booting logged, so tests count from a known start.
        Events();
    }
    ~HomeFlowTest() override {
        PopupSettingController::isDebugOn = false;
        HomeUI::popupRateShowed = false;
        GameServiceController::buildSettings = savedSettings_;
        engine::WallClock::Reset();
    }

    Json Send(const Json& cmd) { return testing::SendOk(driver_, cmd); }
    Json Try(const Json& cmd) { return Json::parse(driver_.Handle(cmd.dump())); }
    Json Call(const std::string& op, Json args = Json::array()) {
        return Send({{"cmd", "call"}, {"op", op}, {"args", args}});
    }
    Json Press(const std::string& path) { return Send({{"cmd", "press"}, {"path", path}}); }
    // The assertion sits in a void function because gtest's fatal checks return without a value
    // and cannot be used directly in a constructor. A failure leaves Settle alone; the caller
    // carries on.
    void Settle() { ASSERT_TRUE(Send({{"cmd", "settle"}})["settled"].get<bool>()); }
    void Advance(double seconds) { Send({{"cmd", "advance"}, {"seconds", seconds}}); }
    Json Get(const std::string& key) { return Send({{"cmd", "get"}, {"key", key}})["value"]; }
    // The default tells a missing key from a stored one when it differs from the expected value:
    // GetInt("keyHeart", -1) == 0 proves that a zero was stored.
    int GetInt(const std::string& key, int def) {
        Json v = Get(key);
        return v.is_null() ? def : v.get<int>();
    }
    void SetInt(const std::string& key, int value) {
        Send({{"cmd", "set"}, {"key", key}, {"int", value}});
    }
    // Loads the home scene and runs its first frames (settling alone would not wait for them).
    void Home() {
        Send({{"cmd", "scene"}, {"index", SceneIndex::home}});
        Advance(0.05);
        Settle();
    }
    Json State() { return Send({{"cmd", "state"}}); }
    Json Events() { return Send({{"cmd", "events"}})["events"]; }
    // Works on an answer already fetched, so several names can be counted in one batch; asking for
    // the events again would not give the same batch.
    static int Count(const Json& events, const std::string& name) {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const Json& e) { return e["name"] == name; }));
    }
    static bool HasPopup(const Json& state, const std::string& name) {
        const Json& p = state["popups"];
        return std::find(p.begin(), p.end(), name) != p.end();
    }
    // The visible element at `path` in the "ui" answer, or null.
    Json Element(const std::string& path) {
        const Json ui = Send({{"cmd", "ui"}});
        for (const Json& e : ui["elements"]) {
            if (e["path"] == path) return e;
        }
        return nullptr;
    }
    std::string TextAt(const std::string& path) {
        Json e = Element(path);
        // "<hidden>" keeps an element that is not shown apart from one that is shown with no text,
        // which matters for the emptied pass code field.
        return e.is_null() ? std::string("<hidden>") : e.value("text", std::string());
    }
    bool Visible(const std::string& path) { return !Element(path).is_null(); }

    void OpenSettings() {
        Press("Canvas/ButtonSetting");
        Settle();
    }
    void TapHiddenSpot(int times) {
        for (int i = 0; i < times; ++i) Press("Canvas/PopupSetting/Content/ButtonHiddenSpot");
    }
    // A finger on a text field, which focuses it for typing.
    void Touch(const std::string& path) {
        Json e = Element(path);
        ASSERT_FALSE(e.is_null()) << path;
        // Aims at the middle of the element. The rect counts y from the bottom and the pointer
        // from the top, so y is flipped: on a screen 960 high, the rect {100, 200, 80, 40} is
        // touched at x = 140 and y = 960 - 220 = 740.
        const float x = e["rect"][0].get<float>() + e["rect"][2].get<float>() / 2.0f;
        const float y = static_cast<float>(game_.world().screen().height) -
                        (e["rect"][1].get<float>() + e["rect"][3].get<float>() / 2.0f);
        Send({{"cmd", "pointer"}, {"action", "press"}, {"x", x}, {"y", y}});
        Send({{"cmd", "pointer"}, {"action", "release"}, {"x", x}, {"y", y}});
    }
    void TypePassCode(const std::string& code) {
        // The field has to be focused first, as typed text goes to the focused field.
        Touch("Canvas/PopupSetting/Content/PassPanel/InputPass");
        Send({{"cmd", "type"}, {"text", code}});
        Press("Canvas/PopupSetting/Content/PassPanel/ButtonLogin");
    }
    // Expects the settings popup closed and leaves it open with the developer panel showing. The
    // twenty taps are the exact number that brings up the pass panel.
    void Unlock() {
        OpenSettings();
        TapHiddenSpot(20);
        TypePassCode(kTestCode);
        ASSERT_TRUE(Visible("Canvas/PopupSetting/Content/DebugPanel"));
    }

    Game game_;
    Driver driver_;

private:
    BuildSettings savedSettings_;
};

// ---- lives at home ------------------------------------------------------------------------------

TEST_F(HomeFlowTest, APlayerOutOfLivesGetsOneBackWhileWaitingAtHome) {
    SetInt("keyHeart", 0);
    // The timer starts at kNow, so the first life is a full 1800 seconds away and the text reads
    // 30:00.
    SetInt("keyHeartTimeReduce", static_cast<int>(kNow));
    Home();
    EXPECT_EQ(TextAt("Canvas/HeartImage/Icon/TextHeartAmount"), "0");
    EXPECT_EQ(TextAt("Canvas/HeartImage/TextTime"), "30:00");
    Events();

    // Play with no life: the refill popup, and no level.
    Press("Canvas/ScreenHolder/ScreenHome/ButtonPlay");
    // Read straight after the press, without running a frame: the popup must already be listed as
    // open.
    Json state = State();
    EXPECT_EQ(state["scene"], SceneIndex::home);
    EXPECT_TRUE(HasPopup(state, "PopupRefillLives"));
    const Json events = Events();
    EXPECT_EQ(Count(events, "home_play_tapped"), 1);
    EXPECT_EQ(Count(events, "popup_show_refill_lives"), 1);
    Settle();
    Press("Canvas/PopupRefillLives/Content/ButtonClose");
    Settle();

    // The device sleeps for half an hour: no frame runs, the wall clock moves on.
    Send({{"cmd", "clock"}, {"unix", kNow + 1800 + 5}});
    // One short frame is enough to catch up. Of the 1805 seconds gone, 1800 buy one life and 5
    // count towards the next, so 1800 - 5 = 1795 remain, shown as 29:55.
    Advance(0.1);
    EXPECT_EQ(GetInt("keyHeart", -1), 1);
    EXPECT_EQ(TextAt("Canvas/HeartImage/Icon/TextHeartAmount"), "1");
    EXPECT_EQ(TextAt("Canvas/HeartImage/TextTime"), "29:55");

    // And the counter keeps counting at home while the game runs.
    SetInt("keyHeartTimeReduce", static_cast<int>(kNow + 1805 - 1795));
    // The new start time lies 1795 seconds back, which leaves 5 on the counter.
    Home();
    EXPECT_EQ(TextAt("Canvas/HeartImage/TextTime"), "00:05");
    // Advancing the game carries the wall clock along here, so 6 seconds run past the last 5 and
    // the second life arrives.
    Advance(6);
    EXPECT_EQ(GetInt("keyHeart", -1), 2);

    // With a life, Play starts the level.
    Press("Canvas/ScreenHolder/ScreenHome/ButtonPlay");
    Settle();
    EXPECT_EQ(State()["scene"], SceneIndex::gameplay);
}

TEST_F(HomeFlowTest, AClockSetBackOrHeldStillGivesNoLife) {
    SetInt("keyHeart", 0);
    SetInt("keyHeartTimeReduce", static_cast<int>(kNow));
    Home();
    // Two hours before the timer's start, so the elapsed time is negative and must not be turned
    // into lives.
    Send({{"cmd", "clock"}, {"unix", kNow - 7200}});
    Advance(3);
    EXPECT_EQ(GetInt("keyHeart", -1), 0);
    // SetFixed holds the clock still while frames run, so the 5 seconds advanced below add nothing
    // to the wall time.
    engine::WallClock::SetFixed(kNow + 100);
    Advance(5);
    EXPECT_EQ(GetInt("keyHeart", -1), 0);
}

TEST_F(HomeFlowTest, NoConnectionStopsPlayBeforeTheLifeRule) {
    Send({{"cmd", "network"}, {"reachable", false}});
    // Both reasons to stop Play hold at once. The scene staying at home would fit either; the
    // missing refill popup shows that the connection was checked first.
    SetInt("keyHeart", 0);
    Home();
    Events();
    Call("HomeUI.OnPlayTapped");
    Json state = State();
    EXPECT_EQ(state["scene"], SceneIndex::home);
    EXPECT_FALSE(HasPopup(state, "PopupRefillLives"));
    Send({{"cmd", "network"}, {"reachable", nullptr}});
}

// ---- the screen's counters and badges -----------------------------------------------------------

TEST_F(HomeFlowTest, CountersAndBadgesFollowTheStoredValues) {
    struct Case {
        int tickets, streak, piggy, passKey, lastClaimed;
        const char* ticketText;
        bool spinBadge;
        const char* streakText;
        bool piggyBadge, passBadge;
    };
    // Values out of range are clamped in the texts: 7 tickets read 5/5 and -1 reads 0/5, a streak
    // of 5 reads 3/3 and -2 reads 0/3. The piggy badge starts at 300, so 299 hides it and 1000
    // shows it. The pass badge depends on the distance from the last claimed level: 4 - 0 and 9 -
    // 5 show it, 3 - 0 and 8 - 5 do not.
    const Case cases[] = {
        {7, 5, 300, 4, 0, "5/5", true, "3/3", true, true},
        {4, -2, 299, 3, 0, "4/5", false, "0/3", false, false},
        {5, 2, 0, 9, 5, "5/5", true, "2/3", false, true},
        {-1, 1, 1000, 8, 5, "0/5", false, "1/3", true, false},
    };
    const std::string home = "Canvas/ScreenHolder/ScreenHome/";
    for (const Case& c : cases) {
        SetInt("keySpinTicket", c.tickets);
        SetInt("keyWinStreakAmout", c.streak);
        SetInt("keyPiggyGold", c.piggy);
        SetInt("keySummerPassKey", c.passKey);
        SetInt("keyLastLevelClaimedBattlePassGift", c.lastClaimed);
        // Reloaded for each row after all five keys are stored, so the screen is built from the
        // whole row.
        Home();
        const std::string what = std::string(c.ticketText) + " " + c.streakText;
        EXPECT_EQ(TextAt(home + "ButtonSpin/TicketBar/TextTicket"), c.ticketText) << what;
        EXPECT_EQ(Visible(home + "ButtonSpin/NotiSpin"), c.spinBadge) << what;
        EXPECT_EQ(TextAt(home + "ButtonWinStreak/TextAmountWinStreak"), c.streakText) << what;
        EXPECT_EQ(Visible(home + "ButtonPiggy/NotiPig"), c.piggyBadge) << what;
        EXPECT_EQ(Visible(home + "ButtonSeasonPass/NotiSummerPass"), c.passBadge) << what;
    }
    SetInt("keyLevel", 12);
    Home();
    EXPECT_EQ(TextAt(home + "TextLevel"), "Level 12");
}

TEST_F(HomeFlowTest, TheNoAdsButtonRemovesAdsAndHidesItself) {
    const std::string button = "Canvas/ScreenHolder/ScreenHome/ButtonNoAds";
    ASSERT_TRUE(Visible(button));
    Press(button);
    // Checked without running a frame, so the press itself must store the flag and hide the
    // button.
    EXPECT_EQ(GetInt("keyNoAd", 0), 1);
    EXPECT_FALSE(Visible(button));
    // Turned back on elsewhere, the screen hears it.
    Call("ADBridge.OnEnableAds");
    EXPECT_TRUE(Visible(button));
}

TEST_F(HomeFlowTest, FeatureHooksAreCalledAndDriveTheirBadges) {
    int created = 0, quests = 0, gifts = 0, spins = 0, piggies = 0, passes = 0;
    std::vector<int> shown;
    bool questWaiting = true, giftWaiting = false;
    // Hooks are set as a feature's wiring would set them, before the screen's first frame.
    game_.world().LoadSceneNow(SceneIndex::home);
    // Fetched after the load, which builds a new home screen; hooks put on the one from Boot would
    // not be on the screen being tested.
    HomeUI* home = HomeUI::instance;
    ASSERT_NE(home, nullptr);
    // The hooks capture local variables by reference, so they may be called only while this test's
    // body is running.
    home->onHomeCreated = [&] { ++created; };
    home->onQuestTapped = [&] { ++quests; };
    home->onDailyGiftTapped = [&] { ++gifts; };
    home->onSpinTapped = [&] { ++spins; };
    home->onPiggyTapped = [&] { ++piggies; };
    home->onSeasonPassTapped = [&] { ++passes; };
    home->onTabShown = [&](int tab) { shown.push_back(tab); };
    home->questBadge = [&] { return questWaiting; };
    home->dailyGiftBadge = [&] { return giftWaiting; };
    Advance(0.2);
    EXPECT_EQ(created, 1);
    const std::string at = "Canvas/ScreenHolder/ScreenHome/";
    EXPECT_TRUE(Visible(at + "ButtonQuest/NotiQuest"));
    EXPECT_FALSE(Visible(at + "ButtonDailyGift/NotiDailyGift"));

    Press(at + "ButtonQuest");
    Press(at + "ButtonDailyGift");
    Press(at + "ButtonSpin");
    Press(at + "ButtonPiggy");
    Press(at + "ButtonSeasonPass");
    EXPECT_EQ((std::vector<int>{quests, gifts, spins, piggies, passes}),
              (std::vector<int>{1, 1, 1, 1, 1}));
    // The badge hooks are asked for their answer at a refresh, so the flipped flags show once
    // RefreshBadges has run.
    questWaiting = false;
    giftWaiting = true;
    Call("HomeUI.RefreshBadges");
    EXPECT_FALSE(Visible(at + "ButtonQuest/NotiQuest"));
    EXPECT_TRUE(Visible(at + "ButtonDailyGift/NotiDailyGift"));
    Press("Canvas/TabBar/TabRank");
    Settle();
    // Only the change to tab 2 is reported; the home tab showing from the start causes no call.
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_EQ(created, 1);
}

// ---- tabs ---------------------------------------------------------------------------------------

TEST_F(HomeFlowTest, TabsSlideTheScreensAndKeepOnlyTheChosenOne) {
    const std::string holder = "Canvas/ScreenHolder/";
    ASSERT_TRUE(Visible(holder + "ScreenHome/ButtonPlay"));
    EXPECT_FALSE(Visible(holder + "ScreenShop"));
    const float width = static_cast<float>(game_.world().screen().width);

    Press("Canvas/TabBar/TabShop");
    Advance(0.1);  // mid-slide: both screens show, the shop coming in from the left
    Json shop = Element(holder + "ScreenShop");
    Json play = Element(holder + "ScreenHome/ButtonPlay");
    ASSERT_FALSE(shop.is_null());
    ASSERT_FALSE(play.is_null());
    // A negative left edge means the shop is still partly off the left side, while the play button
    // has been pushed into the right half.
    EXPECT_LT(shop["rect"][0].get<float>(), 0.0f);
    EXPECT_GT(play["rect"][0].get<float>(), width / 2.0f);
    Settle();
    shop = Element(holder + "ScreenShop");
    ASSERT_FALSE(shop.is_null());
    // The middle of the screen element, x plus half its width, must lie within one pixel of the
    // window's middle.
    EXPECT_NEAR(shop["rect"][0].get<float>() + shop["rect"][2].get<float>() / 2.0f, width / 2.0f,
                1.0f);
    EXPECT_FALSE(Visible(holder + "ScreenHome/ButtonPlay"));

    // The tab already chosen does nothing.
    Press("Canvas/TabBar/TabShop");
    Advance(0.1);
    // A tenth of a second after the first press both screens were moving, so an unchanged rect at
    // the same moment shows that no second slide began.
    EXPECT_EQ(Element(holder + "ScreenShop")["rect"], shop["rect"]);
    EXPECT_FALSE(Visible(holder + "ScreenHome/ButtonPlay"));

    // A second tab within the slide takes over from where the holder is.
    Press("Canvas/TabBar/TabHome");
    // Shorter than the slide, so the next press lands while the holder is still moving towards
    // home.
    Advance(0.05);
    Press("Canvas/TabBar/TabRank");
    Settle();
    Json rank = Element(holder + "ScreenRank");
    ASSERT_FALSE(rank.is_null());
    EXPECT_NEAR(rank["rect"][0].get<float>() + rank["rect"][2].get<float>() / 2.0f, width / 2.0f,
                1.0f);
    EXPECT_FALSE(Visible(holder + "ScreenShop"));
    EXPECT_FALSE(Visible(holder + "ScreenHome/ButtonPlay"));
    // Tabs run from 0 to 2: shop, home and rank. An index past the end is refused, not clamped.
    EXPECT_FALSE(Try({{"cmd", "call"}, {"op", "HomeUI.OnTabTapped"}, {"args", {3}}})["ok"]);

    Call("HomeUI.OnTabTapped", {1});
    Settle();
    EXPECT_TRUE(Visible(holder + "ScreenHome/ButtonPlay"));
}

// ---- win streak ---------------------------------------------------------------------------------

TEST_F(HomeFlowTest, TheStreakPopupShowsTheTrackAndPlays) {
    SetInt("keyWinStreakAmout", 2);
    Home();
    Events();
    Press("Canvas/ScreenHolder/ScreenHome/ButtonWinStreak");
    Settle();
    EXPECT_TRUE(HasPopup(State(), "PopupWinStreak"));
    EXPECT_EQ(Count(Events(), "popup_show_winstreak"), 1);
    const std::string card = "Canvas/PopupWinStreak/Content/";
    EXPECT_EQ(TextAt(card + "TextWinAmount"), "2/3");
    // Steps count from zero, so a streak of 2 stands on Step1. That step trades its gift for the
    // selected mark, while the steps before and after it keep their gifts.
    EXPECT_TRUE(Visible(card + "Step0/Gift"));
    EXPECT_FALSE(Visible(card + "Step0/Selected"));
    EXPECT_FALSE(Visible(card + "Step1/Gift"));
    EXPECT_TRUE(Visible(card + "Step1/Selected"));
    EXPECT_TRUE(Visible(card + "Step2/Gift"));

    Press(card + "ButtonClose");
    Settle();
    EXPECT_FALSE(HasPopup(State(), "PopupWinStreak"));
    EXPECT_EQ(Count(Events(), "popup_hide_winstreak"), 1);

    // Out of lives, its play opens the refill popup over it; with a life it starts the level.
    SetInt("keyHeart", 0);
    SetInt("keyHeartTimeReduce", static_cast<int>(kNow));
    Press("Canvas/ScreenHolder/ScreenHome/ButtonWinStreak");
    Settle();
    Press(card + "ButtonPlay");
    Settle();
    Json state = State();
    EXPECT_EQ(state["scene"], SceneIndex::home);
    EXPECT_TRUE(HasPopup(state, "PopupRefillLives"));
    const Json events = Events();
    // The popup's play logs the home screen's event as well as its own, once each, just as if the
    // tap had gone on through the home button.
    EXPECT_EQ(Count(events, "home_play_tapped"), 1);
    EXPECT_EQ(Count(events, "popup_winstreak_play_tapped"), 1);
    SetInt("keyHeart", 3);
    // The refill popup is still open over the card, and calling the operation does not need the
    // button to be within reach.
    Call("PopupWinStreak.OnPlayTapped");
    Settle();
    EXPECT_EQ(State()["scene"], SceneIndex::gameplay);
}

// ---- settings and the developer panel -----------------------------------------------------------

TEST_F(HomeFlowTest, EveryButtonClicksAndMusicStartsFromTheTop) {
    RecordingAudioOutput& audio = game_.recordedAudio();
    // Counts the recorded plays of effect 0, the button click. It reads the live recording, so
    // each call gives the total so far and the loop compares before with after.
    auto clicks = [&] {
        return std::count_if(audio.played.begin(), audio.played.end(),
                             [](const RecordingAudioOutput::Played& p) { return p.index == 0; });
    };
    // The order matters, since each press needs what the one before it left: the streak popup is
    // opened and closed before settings is opened, and the hidden spot exists only inside
    // settings.
    for (const char* path : {"Canvas/ScreenHolder/ScreenHome/ButtonWinStreak",
                             "Canvas/PopupWinStreak/Content/ButtonClose", "Canvas/ButtonSetting",
                             "Canvas/PopupSetting/Content/ButtonHiddenSpot"}) {
        const auto before = clicks();
        Press(path);
        Settle();
        EXPECT_EQ(clicks(), before + 1) << path;
    }
    ASSERT_FALSE(audio.musicPlaying);
    const int starts = audio.musicStarts;
    Press("Canvas/PopupSetting/Content/RowMusic/ButtonSwitch");
    EXPECT_TRUE(audio.musicPlaying);
    EXPECT_EQ(audio.musicStarts, starts + 1);
    EXPECT_EQ(GetInt("keyMusic", 0), 1);
    Press("Canvas/PopupSetting/Content/RowMusic/ButtonSwitch");
    EXPECT_FALSE(audio.musicPlaying);
}

TEST_F(HomeFlowTest, ThePassPanelShowsAtTheTwentiethTapAndAWrongCodeChangesNothing) {
    OpenSettings();
    // One tap short of the limit, then the last one, which pins the count at exactly twenty.
    TapHiddenSpot(19);
    EXPECT_FALSE(Visible("Canvas/PopupSetting/Content/PassPanel"));
    TapHiddenSpot(1);
    EXPECT_TRUE(Visible("Canvas/PopupSetting/Content/PassPanel"));

    // Kept as Json, so a key that was never stored compares as null and still has to be null
    // afterwards.
    const Json coins = Get("keyCoin");
    TypePassCode("Home-Test-Code2");
    EXPECT_TRUE(Visible("Canvas/PopupSetting/Content/PassPanel"));
    EXPECT_FALSE(Visible("Canvas/PopupSetting/Content/DebugPanel"));
    EXPECT_EQ(Get("keyCoin"), coins);
    // An empty text, not "<hidden>": the field is still showing and the wrong code has been
    // cleared from it. The next typing therefore starts from nothing.
    EXPECT_EQ(TextAt("Canvas/PopupSetting/Content/PassPanel/InputPass"), "");
    // A hidden panel is not enough. The operation can be called by name while locked, and it must
    // leave the coins alone.
    Send({{"cmd", "call"}, {"op", "PopupSettingController.OnFullResourceTapped"}});
    EXPECT_EQ(Get("keyCoin"), coins);

    // Typed, the code shows (and reports) only as a mask, and nothing logs it.
    Touch("Canvas/PopupSetting/Content/PassPanel/InputPass");
    Send({{"cmd", "type"}, {"text", kTestCode}});
    // The code has 15 characters, so 15 stars show that every one was typed and none is readable.
    EXPECT_EQ(TextAt("Canvas/PopupSetting/Content/PassPanel/InputPass"), std::string(15, '*'));
    Press("Canvas/PopupSetting/Content/PassPanel/ButtonLogin");
    EXPECT_TRUE(Visible("Canvas/PopupSetting/Content/DebugPanel"));
    EXPECT_FALSE(Visible("Canvas/PopupSetting/Content/PassPanel"));
    const Json log = Send({{"cmd", "log"}});
    for (const Json& line : log["lines"]) {
        EXPECT_EQ(line.get<std::string>().find(kTestCode), std::string::npos) << line;
    }
    // The raw answer is searched as a string, so the code would be found in any field, not only in
    // the text of an element.
    const std::string answer = driver_.Handle(R"({"cmd":"ui"})");
    EXPECT_EQ(answer.find(kTestCode), std::string::npos);
}

TEST_F(HomeFlowTest, DeveloperActionsDoWhatTheySay) {
    Unlock();
    const std::string panel = "Canvas/PopupSetting/Content/DebugPanel/";

    // Full resources, and the screen is built again with them.
    const auto loads = game_.world().sceneLoadCount();
    Press(panel + "ButtonFullResource");
    Advance(0.05);
    Settle();
    EXPECT_EQ(GetInt("keyCoin", 0), 999999);
    EXPECT_EQ(GetInt("keyBoosterHammer", 0), 99);
    EXPECT_EQ(GetInt("keyBoosterSwap", 0), 99);
    EXPECT_EQ(GetInt("keyBoosterShuffle", 0), 99);
    EXPECT_GT(game_.world().sceneLoadCount(), loads);
    EXPECT_EQ(TextAt("Canvas/CoinImage/TextCoin"), "999999");

    // Unlocked for the run: the panel is there at every opening.
    OpenSettings();
    ASSERT_TRUE(Visible("Canvas/PopupSetting/Content/DebugPanel"));
    // The label names what the next press will do, not the present state: "No AD" while ads are
    // on, "Enable AD" once they are off.
    EXPECT_EQ(TextAt(panel + "ButtonAdActive/Label"), "No AD");
    Press(panel + "ButtonAdActive");
    EXPECT_EQ(GetInt("keyNoAd", 0), 1);
    EXPECT_EQ(TextAt(panel + "ButtonAdActive/Label"), "Enable AD");
    Press(panel + "ButtonAdActive");
    // With a default of 1, reading 0 proves that the flag was written back and not just missing.
    EXPECT_EQ(GetInt("keyNoAd", 1), 0);

    // The ad SDK's own debugger screen.
    Press(panel + "ButtonMaxDebug");
    EXPECT_EQ(ADBridge::instance->maxAds->sdk()->mediationDebuggerCount(), 1);
    EXPECT_TRUE(Visible("MediationDebugger/Panel"));
    Press("MediationDebugger/Panel/ButtonClose");
    EXPECT_FALSE(Visible("MediationDebugger/Panel"));

    // Apply level: a bad number changes nothing, a good one is stored and shown.
    Touch(panel + "InputLevel");
    // "\b" is a backspace: two of them clear the field before the x, which is no number. Later
    // "\b7" deletes the x and leaves 7.
    Send({{"cmd", "type"}, {"text", "\b\bx"}});
    const auto before = game_.world().sceneLoadCount();
    Press(panel + "ButtonApplyLevel");
    Advance(0.1);
    EXPECT_EQ(GetInt("keyLevel", 1), 1);
    // The bad number must not even reload the scene; the good one below does, which is why it is
    // followed by an advance and a settle.
    EXPECT_EQ(game_.world().sceneLoadCount(), before);
    Touch(panel + "InputLevel");
    Send({{"cmd", "type"}, {"text", "\b7"}});
    Press(panel + "ButtonApplyLevel");
    Advance(0.05);
    Settle();
    EXPECT_EQ(GetInt("keyLevel", 1), 7);
    // The level in memory has to change along with the stored key.
    EXPECT_EQ(GameServiceController::level, 7);
    EXPECT_EQ(TextAt("Canvas/ScreenHolder/ScreenHome/TextLevel"), "Level 7");

    // Win this level, from the gameplay screen's settings: the level is won as by play.
    Send({{"cmd", "start"}, {"level", 7}});
    Settle();
    Events();
    Press("Canvas/ButtonSetting");
    Settle();
    // The panel shows in the gameplay scene without a new login and under the same path. Winning
    // must also close the settings popup, or it would stay over the win popup.
    Press(panel + "ButtonWinLevel");
    Settle();
    Json state = State();
    EXPECT_TRUE(HasPopup(state, "PopupWin"));
    EXPECT_FALSE(HasPopup(state, "PopupSetting"));
}

TEST_F(HomeFlowTest, EveryBoundOperationIsRegistered) {
    const Json ops = Send({{"cmd", "ops"}})["ops"];
    // Operations are looked up by name at run time, so a renamed one would still compile; each
    // missing name fails separately here and is printed.
    for (const char* op : {"HomeUI.OnPlayTapped",
                           "HomeUI.OnTabTapped",
                           "HomeUI.OnNoAdsTapped",
                           "HomeUI.OnSpinTapped",
                           "HomeUI.OnPiggyTapped",
                           "HomeUI.OnSeasonPassTapped",
                           "HomeUI.OnQuestTapped",
                           "HomeUI.OnDailyGiftTapped",
                           "HomeUI.OnWinStreakTapped",
                           "HomeUI.OnSettingTapped",
                           "HomeUI.RefreshBadges",
                           "PopupWinStreak.OnPlayTapped",
                           "PopupWinStreak.OnCloseTapped",
                           "PopupSettingController.OnSoundTapped",
                           "PopupSettingController.OnDebugTapped",
                           "PopupSettingController.OnLoginPassTapped",
                           "PopupSettingController.OnFullResourceTapped",
                           "PopupSettingController.OnAdActiveTapped",
                           "PopupSettingController.OnMaxDebugTapped",
                           "PopupSettingController.OnWinThisLevel",
                           "PopupSettingController.OnApplyLevel",
                           "HeartImage.OnAddTapped"}) {
        EXPECT_NE(std::find(ops.begin(), ops.end(), op), ops.end()) << op;
    }
}

// ---- layout -------------------------------------------------------------------------------------

class HomeLayoutTest : public HomeFlowTest,
                       public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // GetParam can be used this early because gtest sets the parameter before it builds the
    // fixture.
    HomeLayoutTest() : HomeFlowTest(SizedOptions(GetParam().first, GetParam().second)) {}
    // Every visible element lies on the screen.
    void ExpectOnScreen(const std::string& what) {
        const float w = static_cast<float>(GetParam().first);
        const float h = static_cast<float>(GetParam().second);
        const Json ui = Send({{"cmd", "ui"}});
        for (const Json& e : ui["elements"]) {
            const std::string path = e["path"];
            // Leaves out everything outside the scene's canvas, and backgrounds, which may reach
            // past the edges.
            if (path.rfind("Canvas/", 0) != 0 || path.find("/Background") != std::string::npos)
                continue;
            const auto& r = e["rect"];
            // The rect holds x, y, width and height. One pixel of slack on each side allows for
            // rounding.
            const float x = r[0], y = r[1], rw = r[2], rh = r[3];
            EXPECT_GE(x, -1.0f) << what << ": " << path;
            EXPECT_GE(y, -1.0f) << what << ": " << path;
            EXPECT_LE(x + rw, w + 1.0f) << what << ": " << path;
            EXPECT_LE(y + rh, h + 1.0f) << what << ": " << path;
        }
    }
};

TEST_P(HomeLayoutTest, TheScreenAndItsPopupsFitTheScreen) {
    ExpectOnScreen("home");
    Press("Canvas/ScreenHolder/ScreenHome/ButtonWinStreak");
    Settle();
    ExpectOnScreen("streak popup");
    // Closed before Unlock, which starts by pressing the settings button on the home screen
    // itself.
    Press("Canvas/PopupWinStreak/Content/ButtonClose");
    Settle();
    Unlock();
    Settle();
    ExpectOnScreen("developer panel");
}

// Width and height in pixels. All three have the same 9:16 shape, so the suite checks scale and
// not other proportions.
INSTANTIATE_TEST_SUITE_P(PortraitSizes, HomeLayoutTest,
                         ::testing::Values(std::make_pair(360, 640), std::make_pair(540, 960),
                                           std::make_pair(1080, 1920)));

// ---- the first-level guide ----------------------------------------------------------------------

using GuideTest = HomeFlowTest;

TEST_F(GuideTest, TheHandShowsUntilTheFirstDropAndNeverComesBack) {
    Send({{"cmd", "start"}, {"level", 1}});
    Advance(1);
    EXPECT_TRUE(Visible("Canvas/LevelGuide/Hand"));
    EXPECT_NE(TextAt("Canvas/LevelGuide/Line/Text").find("10 tiles"), std::string::npos);
    // The hand travels from the first tray stack to the slot the level names.
    Json state = State();
    Json slot;
    for (const Json& s : state["board"]) {
        if (s["row"] == 1 && s["col"] == 0) slot = s["screen"];
    }
    // The slot stays null when the board has no cell at row 1, column 0, and the distances below
    // would then have no target.
    ASSERT_FALSE(slot.is_null());
    const float height = static_cast<float>(game_.world().screen().height);
    auto distance = [&](const Json& rect, const Json& point) {
        // The rect counts y from the bottom, the window point from the top.
        const float x = rect[0].get<float>() + rect[2].get<float>() / 2.0f;
        const float y = height - (rect[1].get<float>() + rect[3].get<float>() / 2.0f);
        return std::hypot(x - point[0].get<float>(), y - point[1].get<float>());
    };
    float nearSlot = 1e9f, nearTray = 1e9f;
    // Samples 2.4 seconds of the movement and keeps the closest approach to each end. Moments when
    // the hand is hidden are skipped.
    for (int i = 0; i < 24; ++i) {
        Advance(0.1);
        Json hand = Element("Canvas/LevelGuide/Hand");
        if (hand.is_null()) continue;
        nearSlot = std::min(nearSlot, distance(hand["rect"], slot));
        nearTray = std::min(nearTray, distance(hand["rect"], state["trayScreen"][0]));
    }
    // The tolerance follows the hand's own width, so it holds at any screen size: a hand 100
    // pixels wide must come within 60 of both points.
    const float handSize = Element("Canvas/LevelGuide/Hand")["rect"][2].get<float>();
    EXPECT_LT(nearSlot, handSize * 0.6f);
    EXPECT_LT(nearTray, handSize * 0.6f);
    // Watching the hand does not finish the guide; only the drop below may store the flag.
    EXPECT_EQ(GetInt("keyIsFirstLevelGuideDone", 0), 0);
    // A different tray stack and slot from the ones the hand points at, which shows that any drop
    // ends the guide, not just the one suggested.
    Send({{"cmd", "drop"}, {"tray", 1}, {"row", 3}, {"col", 1}});
    Advance(0.2);
    EXPECT_FALSE(Visible("Canvas/LevelGuide/Hand"));
    EXPECT_FALSE(Visible("Canvas/LevelGuide/Line"));
    EXPECT_EQ(GetInt("keyIsFirstLevelGuideDone", 0), 1);

    // Level 1 is started again: the stored flag, not the state of the running level, has to keep
    // the hand away.
    Send({{"cmd", "start"}, {"level", 1}});
    Advance(1);
    EXPECT_FALSE(Visible("Canvas/LevelGuide/Hand"));
}

TEST_F(GuideTest, OnlyLevelOneIsGuided) {
    Send({{"cmd", "start"}, {"level", 2}});
    Advance(1);
    EXPECT_FALSE(Visible("Canvas/LevelGuide/Hand"));
    // The flag must stay unset, or playing level 2 would take the guide away from level 1.
    EXPECT_EQ(GetInt("keyIsFirstLevelGuideDone", 0), 0);
}

// The same moves with and without the guide leave the same board, events and clock.
TEST(GuideRules, TheGuideChangesNothingOfTheLevel) {
    // Plays one complete game and returns what can be compared. The two runs follow one another
    // because they share static state such as the wall clock and the ad bridge.
    auto play = [](bool guided) {
        GameOptions options = testing::InMemoryGameOptions();
        options.seed = 77;
        Game game(options);
        Driver driver(game);
        testing::SendOk(driver, {{"cmd", "clock"}, {"unix", kNow}});
        game.Boot(SceneIndex::home);
        if (ADBridge::instance && ADBridge::instance->maxAds)
            ADBridge::instance->maxAds->sdk()->Script(true);
        // The stored flag is the one thing that differs between the runs; seed, clock and moves
        // are the same.
        testing::SendOk(
            driver, {{"cmd", "set"}, {"key", "keyIsFirstLevelGuideDone"}, {"int", guided ? 0 : 1}});
        testing::SendOk(driver, {{"cmd", "start"}, {"level", 1}});
        // The frame at which the level comes to rest is compared too, so a moving hand must not
        // delay settling.
        const int frame = testing::SendOk(driver, {{"cmd", "settle"}})["frame"];
        const bool shown =
            !Json::parse(driver.Handle(R"({"cmd":"ui"})"))["elements"].empty() &&
            driver.Handle(R"({"cmd":"ui"})").find("LevelGuide/Hand") != std::string::npos;
        testing::SendOk(driver, {{"cmd", "drop"}, {"tray", 0}, {"row", 1}, {"col", 0}});
        testing::SendOk(driver, {{"cmd", "drop"}, {"tray", 0}, {"row", 0}, {"col", 0}});
        testing::SendOk(driver, {{"cmd", "drop"}, {"tray", 0}, {"row", 2}, {"col", 0}});
        testing::SendOk(driver, {{"cmd", "settle"}});
        Json state = testing::SendOk(driver, {{"cmd", "state"}});
        Json events = testing::SendOk(driver, {{"cmd", "events"}})["events"];
        // Window positions are dropped, leaving the contents of the board to be compared.
        for (Json& p : state["board"]) p.erase("screen");
        // This test has no fixture to do it, so each run gives the clock back itself.
        engine::WallClock::Reset();
        return std::make_tuple(shown, frame, state, events);
    };
    auto [shownWith, frameWith, stateWith, eventsWith] = play(true);
    auto [shownWithout, frameWithout, stateWithout, eventsWithout] = play(false);
    // Checked first, because equal results would prove nothing unless the guide really showed in
    // one run and not in the other.
    EXPECT_TRUE(shownWith);
    EXPECT_FALSE(shownWithout);
    EXPECT_EQ(frameWith, frameWithout);
    EXPECT_EQ(stateWith, stateWithout);
    EXPECT_EQ(eventsWith, eventsWithout);
}

}  // namespace
}  // namespace tessel

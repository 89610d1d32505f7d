/*
 * Drives AdNetwork through a simulated world and compares the callbacks it delivers, in exact
 * order, with lists of strings. A test builds the network, attaches a Recorder, requests loads or
 * shows, then steps frames, because results come from the world's scheduler rather than from
 * inside the load and show calls. Recorder::Take empties the log, so each check covers only what
 * happened since the previous one. Scripted tests count single frames, while unscripted ones step
 * enough frames, at 60 per second, to pass a latency or countdown.
 */
#include "platform/ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/test_support.h"
#include "engine/world.h"

namespace tessel {
namespace {

using engine::testing::Frames;
using engine::testing::kFrame;

// The key check accepts this length and character; the malformed cases below fail by dropping one
// character or swapping one for "!".
const std::string kKey(86, 'k');
// Unit identifiers that pass validation: sixteen characters with lower-case letters. An upper-case
// or shorter one turns the SDK off.
constexpr const char* kBanner = "00000000000000b1";
constexpr const char* kInter = "00000000000000a1";
constexpr const char* kReward = "00000000000000c1";

// Latency, fill rate and seed keep their defaults. At a fill rate of 0.9 a load can miss, so
// unscripted tests that need an ad raise it to 1.
AdNetworkSettings Settings() {
    AdNetworkSettings s;
    s.sdkKey = kKey;
    s.bannerUnit = kBanner;
    s.interstitialUnit = kInter;
    s.rewardedUnit = kReward;
    return s;
}

// Every callback of every format as "FORMAT:event[:detail]".
struct Recorder {
    // One list for all formats, so the order between formats is checked too.
    std::vector<std::string> calls;
    // Filled alongside each "paid" entry and not cleared by Take.
    std::vector<double> revenues;
    // The handlers capture this recorder's address, so it must stay in place while callbacks can
    // arrive. The label is captured by copy because it lives for one loop pass. onExpanded and
    // onCollapsed stay empty, which the network permits.
    void Attach(AdNetwork& net) {
        for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
            std::string p = AdFormatLabel(f);
            auto& cb = net.Callbacks(f);
            cb.onLoaded = [this, p](const std::string&, const AdInfo&) {
                calls.push_back(p + ":loaded");
            };
            cb.onLoadFailed = [this, p](const std::string&, const AdError& e) {
                calls.push_back(p + ":loadFailed:" + e.CodeText());
            };
            cb.onDisplayed = [this, p](const std::string&, const AdInfo& i) {
                calls.push_back(p + ":displayed:" + i.placement);
            };
            cb.onHidden = [this, p](const std::string&, const AdInfo&) {
                calls.push_back(p + ":hidden");
            };
            cb.onClicked = [this, p](const std::string&, const AdInfo&) {
                calls.push_back(p + ":clicked");
            };
            cb.onDisplayFailed = [this, p](const std::string&, const AdError& e, const AdInfo&) {
                calls.push_back(p + ":displayFailed:" + e.CodeText());
            };
            cb.onRewardReceived = [this, p](const std::string&, const AdReward&, const AdInfo&) {
                calls.push_back(p + ":reward");
            };
            cb.onRevenuePaid = [this, p](const std::string& unit, const AdInfo& i) {
                calls.push_back(p + ":paid");
                revenues.push_back(i.revenue);
            };
        }
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class AdNetworkTest : public ::testing::Test {
protected:
    // Handlers are attached before InitializeSdk so that no event is missed. The key is read back
    // from the network because `s` has been moved from. The single frame delivers the initialised
    // report, so tests start with a running SDK.
    void Init(AdNetworkSettings s = Settings()) {
        net = std::make_unique<AdNetwork>(world, std::move(s));
        rec.Attach(*net);
        net->InitializeSdk(net->settings().sdkKey, [this] { ++initialised; });
        Frames(world, 1);
    }
    // Declared before `net`: members are destroyed in reverse order, so the network goes before
    // the world it refers to.
    engine::World world;
    std::unique_ptr<AdNetwork> net;
    Recorder rec;
    int initialised = 0;
};

TEST_F(AdNetworkTest, ScriptedOutcomesHappenOnTheNextFrames) {
    Init();
    ASSERT_EQ(initialised, 1);
    // Each show takes one outcome from the front of the queue, so this order must match the rows
    // of `cases`.
    net->ScriptNext(true, AdOutcome::Complete);
    net->ScriptNext(true, AdOutcome::CloseEarly);
    net->ScriptNext(true, AdOutcome::Fail);
    net->LoadRewarded(kReward);
    Frames(world, 1);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"REWARDED:loaded"});
    ASSERT_TRUE(net->IsRewardedReady(kReward));

    struct Case {
        std::vector<std::string> first, second;
    };
    // `first` is what the frame after the show delivers, `second` the frame after that. "paid" is
    // ad revenue and comes with display, so an early close still has it; "reward" is the player's
    // and needs a completed view.
    const Case cases[] = {
        {{"REWARDED:displayed:p", "REWARDED:paid"}, {"REWARDED:reward", "REWARDED:hidden"}},
        {{"REWARDED:displayed:p", "REWARDED:paid"}, {"REWARDED:hidden"}},
        {{"REWARDED:displayFailed:AdDisplayFailed"}, {}},
    };
    for (const Case& c : cases) {
        // The first pass uses the ad loaded above. Later passes load again, since a show uses up
        // its ad even when display fails.
        if (!net->IsRewardedReady(kReward)) {
            net->LoadRewarded(kReward);
            Frames(world, 1);
            rec.Take();
        }
        net->ShowRewarded(kReward, "p");
        EXPECT_FALSE(net->IsRewardedReady(kReward));  // an ad shows once
        // The show call itself delivers nothing; callbacks wait for the next frame.
        EXPECT_TRUE(rec.calls.empty());
        Frames(world, 1);
        EXPECT_EQ(rec.Take(), c.first);
        Frames(world, 1);
        EXPECT_EQ(rec.Take(), c.second);
        EXPECT_FALSE(net->IsFullscreenShowing());
    }
}

TEST_F(AdNetworkTest, InterstitialCompletesWithoutReward) {
    Init();
    net->ScriptNext(true, AdOutcome::Complete);
    net->LoadInterstitial(kInter);
    Frames(world, 1);
    net->ShowInterstitial(kInter, "popup_win_home_tapped");
    // One frame for displayed and paid, one for hidden.
    Frames(world, 2);
    EXPECT_EQ(rec.Take(),
              (std::vector<std::string>{"INTER:loaded", "INTER:displayed:popup_win_home_tapped",
                                        "INTER:paid", "INTER:hidden"}));
}

TEST_F(AdNetworkTest, NoFillFailsTheNextLoadOnceAndDropsReadyAds) {
    Init();
    net->ScriptNext(true, AdOutcome::Complete);
    net->LoadInterstitial(kInter);
    Frames(world, 1);
    ASSERT_TRUE(net->IsInterstitialReady(kInter));
    // Drops the ready ad at once, without a frame, and arms one miss per full-screen format. Fill
    // stays true, so in the loop below the first load fails and the second succeeds.
    net->ScriptNext(true, AdOutcome::NoFill);
    EXPECT_FALSE(net->IsInterstitialReady(kInter));
    rec.Take();
    for (int i = 0; i < 2; ++i) {
        net->LoadInterstitial(kInter);
        Frames(world, 1);
    }
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"INTER:loadFailed:NoFill", "INTER:loaded"}));
}

TEST_F(AdNetworkTest, NoFillScriptKeepsLoadsFailingUntilFillReturns) {
    Init();
    net->ScriptNext(true, AdOutcome::Complete);
    net->LoadRewarded(kReward);
    Frames(world, 1);
    // Unlike the NoFill outcome, a false fill is not used up by a load: it holds until another
    // script call changes it.
    net->ScriptNext(false, AdOutcome::Complete);
    EXPECT_FALSE(net->IsRewardedReady(kReward));
    rec.Take();
    for (int i = 0; i < 3; ++i) {
        net->LoadRewarded(kReward);
        Frames(world, 1);
    }
    EXPECT_EQ(rec.Take(), std::vector<std::string>(3, "REWARDED:loadFailed:NoFill"));
    net->ScriptNext(true, AdOutcome::Complete);
    net->LoadRewarded(kReward);
    Frames(world, 1);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"REWARDED:loaded"});
}

TEST_F(AdNetworkTest, ShowingWithoutAReadyAdOrOverAnotherAdFailsToDisplay) {
    Init();
    net->ScriptNext(true, AdOutcome::Complete);
    net->ShowInterstitial(kInter, "x");
    Frames(world, 1);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"INTER:displayFailed:FullscreenAdNotReady"});

    net->LoadInterstitial(kInter);
    net->LoadRewarded(kReward);
    Frames(world, 1);
    rec.Take();
    net->ShowInterstitial(kInter, "x");
    // No frame has passed, so the interstitial is not on screen yet. It already blocks other shows
    // from the moment its own show is called.
    net->ShowRewarded(kReward, "y");
    Frames(world, 1);
    EXPECT_EQ(rec.Take(),
              (std::vector<std::string>{"INTER:displayed:x", "INTER:paid",
                                        "REWARDED:displayFailed:FullscreenAdAlreadyShowing"}));
}

TEST_F(AdNetworkTest, UnscriptedLoadsTakeTheirLatencyAndTheRewardedCountdownPays) {
    AdNetworkSettings s = Settings();
    s.fillRate = 1.0f;
    s.loadLatencySeconds = 1.0f;
    Init(s);
    world.time().timeScale = 0;  // the SDK runs on real time, not the game's clock
    net->LoadRewarded(kReward);
    // 55 frames are about 0.92 s, just short of the 1 s latency; the next 10 bring it to about
    // 1.08 s.
    Frames(world, 55);
    EXPECT_TRUE(rec.calls.empty());
    Frames(world, 10);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"REWARDED:loaded"});

    net->ShowRewarded(kReward, "popup_more_coin_ad");
    Frames(world, 2);
    EXPECT_EQ(rec.Take(),
              (std::vector<std::string>{"REWARDED:displayed:popup_more_coin_ad", "REWARDED:paid"}));
    auto p = net->presentation();
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.format, AdFormat::Rewarded);
    // The countdown starts at display, somewhere within the two frames above, so it may already be
    // slightly below 5.
    EXPECT_NEAR(p.secondsLeft, 5.0f, 0.05f);
    // 240 frames take 4 s off the countdown, leaving about 1 s. The 70 after that last about 1.17
    // s and carry it past the end.
    Frames(world, 60 * 4);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_NEAR(net->presentation().secondsLeft, 1.0f, 0.05f);
    Frames(world, 70);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"REWARDED:reward", "REWARDED:hidden"}));
    EXPECT_FALSE(net->presentation().visible);
}

TEST_F(AdNetworkTest, UnscriptedCloseRules) {
    AdNetworkSettings s = Settings();
    s.fillRate = 1.0f;
    Init(s);
    net->LoadRewarded(kReward);
    net->LoadInterstitial(kInter);
    // Two seconds, longer than the default 1.5 s latency, so both ads are ready.
    Frames(world, 120);
    rec.Take();

    // A rewarded video closed early hides without paying.
    net->ShowRewarded(kReward, "r");
    Frames(world, 60);
    net->CloseAd();
    // Runs well past the 5 s countdown to show that closing cancelled the pending reward. The
    // "paid" entry is revenue from the display.
    Frames(world, 400);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"REWARDED:displayed:r", "REWARDED:paid",
                                                    "REWARDED:hidden"}));

    // An interstitial ignores the close button for its first three seconds.
    net->ShowInterstitial(kInter, "i");
    Frames(world, 2);
    EXPECT_FALSE(net->presentation().closable);
    net->ClickAd();
    net->CloseAd();
    // Five seconds pass the 3 s limit, and the interstitial is still showing: the early close was
    // dropped, not postponed, and it does not close by itself.
    Frames(world, 60 * 5);
    EXPECT_TRUE(net->IsFullscreenShowing());
    EXPECT_TRUE(net->presentation().closable);
    // No frame is stepped before the check, so hidden is delivered from within CloseAd.
    net->CloseAd();
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"INTER:displayed:i", "INTER:paid",
                                                    "INTER:clicked", "INTER:hidden"}));
}

TEST_F(AdNetworkTest, SeededFillAndRevenueRepeatAndStayInRange) {
    // Each run has its own world, network and recorder, so the seed is the only thing two runs
    // could differ in.
    auto run = [](uint64_t seed) {
        engine::World w;
        AdNetworkSettings s = Settings();
        s.seed = seed;
        s.fillRate = 0.5f;
        s.loadLatencySeconds = 0.1f;
        AdNetwork n(w, s);
        Recorder r;
        r.Attach(n);
        n.InitializeSdk(kKey, nullptr);
        Frames(w, 1);
        for (int i = 0; i < 40; ++i) {
            n.LoadInterstitial(kInter);
            // Eight frames are about 0.13 s, enough for the 0.1 s latency.
            Frames(w, 8);
            if (n.IsInterstitialReady(kInter)) {
                n.ShowInterstitial(kInter, "p");
                Frames(w, 2);
                // One long step passes the 3 s wait before CloseAd takes effect. Without the
                // close, the ad would block the next show.
                w.Step(3.1f);
                n.CloseAd();
                Frames(w, 1);
            }
        }
        return r;
    };
    Recorder a = run(7), b = run(7);
    EXPECT_EQ(a.calls, b.calls);
    EXPECT_EQ(a.revenues, b.revenues);
    int fills = 0, misses = 0;
    for (auto& c : a.calls) {
        fills += c == "INTER:loaded";
        misses += c == "INTER:loadFailed:NoFill";
    }
    // Each of the 40 loads must end in exactly one result. At a fill rate of 0.5 about 20 of each
    // are expected, so the bounds of 8 are loose.
    EXPECT_EQ(fills + misses, 40);
    EXPECT_GT(fills, 8);
    EXPECT_GT(misses, 8);
    for (double r : a.revenues) {
        EXPECT_GE(r, 0.002);
        EXPECT_LE(r, 0.015);
    }
}

TEST_F(AdNetworkTest, MalformedSettingsAreReportedOnceAndAdsStayOff) {
    struct Case {
        const char* name;
        std::string key, banner, inter, reward;
        const char* field;
    };
    // Each row spoils one value, and `field` is the setting name the error line must contain.
    const Case cases[] = {
        {"short key", std::string(85, 'k'), kBanner, kInter, kReward, "adSdkKey"},
        {"bad char", std::string(85, 'k') + "!", kBanner, kInter, kReward, "adSdkKey"},
        {"upper-case unit", kKey, "00000000000000B1", kInter, kReward, "adUnitBanner"},
        {"short unit", kKey, kBanner, "0a1", kReward, "adUnitInter"},
        {"empty unit", kKey, kBanner, kInter, "", "adUnitRewarded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MemoryLogSink log;
        engine::World w;
        AdNetworkSettings s = Settings();
        s.sdkKey = c.key;
        s.bannerUnit = c.banner;
        s.interstitialUnit = c.inter;
        s.rewardedUnit = c.reward;
        AdNetwork n(w, s);
        Recorder r;
        r.Attach(n);
        int inits = 0;
        // Repeated calls must not validate or log again: the three together may produce one error
        // and no initialised report.
        for (int i = 0; i < 3; ++i) n.InitializeSdk(s.sdkKey, [&] { ++inits; });
        n.CreateBanner(s.bannerUnit, BannerPosition::BottomCenter);
        n.ShowBanner(s.bannerUnit);
        n.LoadInterstitial(s.interstitialUnit);
        n.LoadRewarded(s.rewardedUnit);
        // About 3.3 s, beyond the default latency, so a load that had started would have reported
        // by now.
        Frames(w, 200);
        int errors = 0;
        for (auto& line : log.lines()) {
            if (line.level != engine::LogLevel::Error) continue;
            ++errors;
            EXPECT_NE(line.text.find(c.field), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(c.key), std::string::npos);  // the key is a secret
        }
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(n.IsDisabled());
        EXPECT_EQ(inits, 0);
        EXPECT_FALSE(n.IsInterstitialReady(s.interstitialUnit));
        EXPECT_TRUE(r.calls.empty());
    }
}

TEST_F(AdNetworkTest, BannerPaysOncePerAppearanceAfterItLoads) {
    Init();
    net->ScriptNext(true, AdOutcome::Complete);
    // Creating the banner also starts its load, so "loaded" arrives with no separate load call.
    net->CreateBanner(kBanner, BannerPosition::BottomCenter);
    net->SetBannerExtraParameter(kBanner, "adaptive_banner", "false");
    Frames(world, 1);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"BANNER:loaded"});
    EXPECT_EQ(net->BannerExtraParameter(kBanner, "adaptive_banner"), "false");
    net->ShowBanner(kBanner);
    // The banner is already visible, so this repeat earns nothing. Hiding and showing it below
    // starts a second appearance, giving two payments in all.
    net->ShowBanner(kBanner);
    Frames(world, 3);
    EXPECT_TRUE(net->IsBannerVisible(kBanner));
    net->HideBanner(kBanner);
    net->ShowBanner(kBanner);
    Frames(world, 3);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"BANNER:paid", "BANNER:paid"}));
}

TEST_F(AdNetworkTest, BannerAskedForBeforeItExistsAppearsOnceLoaded) {
    // Built by hand because Init would initialise the SDK before the early ShowBanner.
    net = std::make_unique<AdNetwork>(world, Settings());
    rec.Attach(*net);
    net->Script(true);
    // The banner does not exist yet, so the request has to be remembered until CreateBanner runs
    // in the initialised callback. Four frames then cover initialisation, load and payment.
    net->ShowBanner(kBanner);
    net->InitializeSdk(kKey, [this] { net->CreateBanner(kBanner, BannerPosition::BottomCenter); });
    Frames(world, 4);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"BANNER:loaded", "BANNER:paid"}));
    EXPECT_TRUE(net->IsBannerVisible(kBanner));
}

TEST(AdNetworkValues, OutcomeNamesAndErrorCodeText) {
    AdOutcome o;
    EXPECT_TRUE(ParseAdOutcome("complete", o));
    EXPECT_EQ(o, AdOutcome::Complete);
    EXPECT_TRUE(ParseAdOutcome("close_early", o));
    EXPECT_EQ(o, AdOutcome::CloseEarly);
    EXPECT_TRUE(ParseAdOutcome("fail", o));
    EXPECT_EQ(o, AdOutcome::Fail);
    EXPECT_TRUE(ParseAdOutcome("no_fill", o));
    EXPECT_EQ(o, AdOutcome::NoFill);
    // Names match exactly, including case, and empty text is refused.
    EXPECT_FALSE(ParseAdOutcome("Complete", o));
    EXPECT_FALSE(ParseAdOutcome("", o));
    // A name takes precedence over the number; without one, the code is printed in decimal with
    // its sign.
    EXPECT_EQ((AdError{204, "NoFill", ""}.CodeText()), "NoFill");
    EXPECT_EQ((AdError{-5603, "", ""}.CodeText()), "-5603");
}

}  // namespace
}  // namespace tessel

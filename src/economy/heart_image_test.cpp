/*
 * Checks the lives rules through the real counter and popups: the texts, the catch-up after an
 * absence, both countdowns, paying by coins or video, and the grouping of stored writes. The
 * fixture ties the wall clock to the game clock, so stepping the world moves the countdown and the
 * stored times' idea of now together. Open writes the stored values, builds the screen and runs
 * the frame in which the counter reads them. Tests that need a second screen reset the world
 * first.
 */
#include "economy/heart_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "data/user_data.h"
#include "economy/coin_image.h"
#include "economy/economy_widgets.h"
#include "economy/popup_more_coin.h"
#include "economy/popup_refill_lives.h"
#include "engine/clock.h"
#include "engine/operations.h"
#include "platform/group_recording_store.h"
#include "support/ad_test_fixture.h"

namespace tessel {
namespace {

// Below 2^31 - 1, as are the offsets added to it in most tests, so plain int arithmetic is enough
// here; the tests past 2038 use 64 bits.
constexpr int kNow = 1'800'000'000;
constexpr int kMinute = 60;

// The lives counter with its refill popup and the coin counter, on a canvas of their own, with
// the wall clock running on the game clock from kNow.
class HeartTest : public testing::AdFixture {
protected:
    void SetUp() override {
        AdFixture::SetUp();
        // Wall time is the base plus the game time passed since the screen was opened. With no
        // world it falls back to the base alone.
        engine::WallClock::SetSource(
            [this] { return clockBase + (world ? world->time().time - clockStart : 0.0); });
    }
    void TearDown() override {
        // The clock source captures this fixture, so it is removed before the fixture is taken
        // apart.
        engine::WallClock::Reset();
        AdFixture::TearDown();
    }

    // Builds the screen with the given stored values; the counter starts on the next frame.
    void Open(int hearts, std::int64_t refillStart, std::int64_t unlimitUntil = 0) {
        Build();
        // Taken right after the build, so the wall clock reads `clockBase` at the moment the
        // values are stored.
        clockStart = world->time().time;
        UserData::heart = hearts;
        UserData::heartTimeReduce = refillStart;
        UserData::heartTimeUnlimit = unlimitUntil;
        {
            engine::World::Construction scope(*world);
            engine::GameObject* canvas = engine::ui::CreateCanvas(*world, "Canvas");
            // Built in order of need: the refill popup takes the coin popup, and each counter
            // takes the popup its "+" opens.
            moreCoin = BuildMoreCoinPopup(*world, canvas);
            refill = BuildRefillLivesPopup(*world, canvas, moreCoin->gameObject());
            hearts_ = BuildHeartCounter(*world, canvas, {0, 1}, {200, -90}, refill->gameObject());
            coins = BuildCoinCounter(*world, canvas, {1, 1}, {-200, -90}, moreCoin->gameObject());
        }
        // The counter's Start runs here and reads the three values stored above, so they must be
        // in place by now.
        Frames(1);
        // Throws away the events of the opening, so a test compares only what it caused itself.
        analytics.Take();
    }
    // Seconds of game (and wall) time in steps of one second.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0f);
    }
    std::int64_t Now() const { return HeartImage::Now(); }
    std::string Text() const { return hearts_->textTime->text; }

    double clockStart = 0;
    double clockBase = kNow;
    HeartImage* hearts_ = nullptr;
    CoinImage* coins = nullptr;
    PopupRefillLives* refill = nullptr;
    PopupMoreCoin* moreCoin = nullptr;
};

// Needs no fixture, because both texts are static functions of a number. The same seconds go
// through both formats, including 0 with its special texts and 7200, which stays in minutes.
TEST(HeartTextTest, CountdownAndUnlimitedTexts) {
    struct Case {
        int seconds;
        const char* fill;
        const char* unlimit;
    };
    const Case cases[] = {{0, "Full", "--:--"},      {1799, "29:59", "29m59s"},
                          {1200, "20:00", "20m00s"}, {61, "01:01", "01m01s"},
                          {90, "01:30", "01m30s"},   {7200, "120:00", "120m00s"},
                          {5, "00:05", "00m05s"}};
    for (const Case& c : cases) {
        EXPECT_EQ(HeartImage::FillText(c.seconds), c.fill) << c.seconds;
        EXPECT_EQ(HeartImage::UnlimitText(c.seconds), c.unlimit) << c.seconds;
    }
}

TEST_F(HeartTest, CatchUpGrantsTheLivesRefilledWhileAway) {
    struct Case {
        int hearts;
        int startMinutesAgo;  // 0: no refill recorded
        bool recorded;
        int expectHearts;
        const char* expectText;
        bool expectStored;   // a refill start is stored...
        int expectStartAgo;  // ...this many seconds before now
    };
    // The shown time is 1800 minus the remainder of the elapsed seconds: 40 minutes are 2400,
    // which leaves 600 and shows 1200, or "20:00". Ten hours hold twenty periods and are capped at
    // five lives. A start 5 minutes ahead gives -300, whose quotient is 0 and whose remainder is
    // raised to 0.
    const Case cases[] = {
        {3, 65, true, 5, "Full", false, 0},     // two periods: full, nothing stored
        {2, 40, true, 3, "20:00", true, 600},   // one period; the running one began 10 minutes ago
        {0, 600, true, 5, "Full", false, 0},    // ten hours: full
        {4, 10, true, 4, "20:00", true, 600},   // no period complete: start kept
        {2, -5, true, 2, "30:00", true, -300},  // clock set back: no lives, a full period shown
        {5, 0, false, 5, "Full", false, 0},
    };
    for (const Case& c : cases) {
        Open(c.hearts, c.recorded ? kNow - c.startMinutesAgo * kMinute : 0);
        EXPECT_EQ(UserData::heart, c.expectHearts) << c.startMinutesAgo;
        EXPECT_EQ(Text(), c.expectText) << c.startMinutesAgo;
        // `expectStartAgo` has no meaning in these cases, because a full count stores 0 and not a
        // time.
        if (!c.expectStored) {
            EXPECT_EQ(UserData::heartTimeReduce, 0) << c.startMinutesAgo;
        } else {
            EXPECT_EQ(UserData::heartTimeReduce, kNow - c.expectStartAgo) << c.startMinutesAgo;
        }
        // The "+" is offered exactly when a life is missing.
        EXPECT_EQ(hearts_->goAddButton->activeSelf(), c.expectHearts < 5) << c.startMinutesAgo;
        EXPECT_EQ(hearts_->textHeartAmount->text, std::to_string(c.expectHearts));
        // Each case gets a world of its own, so no countdown from the last one runs on.
        world.reset();
    }
}

TEST_F(HeartTest, ReopeningAMomentLaterShowsTheSameCountdown) {
    Open(2, kNow - 40 * kMinute);
    ASSERT_EQ(Text(), "20:00");
    Seconds(3);
    EXPECT_EQ(Text(), "19:57");
    // Kept to show that ticking never rewrites the start; only a completed period moves it.
    const int storedStart = UserData::heartTimeReduce;
    // Without a world the fixture's clock would drop back to kNow and lose the three seconds, so a
    // fixed time replaces it below.
    world.reset();
    // The wall clock went on by the three seconds; the stored start did not move.
    engine::WallClock::SetFixed(kNow + 3);
    Build();
    {
        engine::World::Construction scope(*world);
        // No popup is passed, which the counter accepts; this test never taps the "+".
        hearts_ = BuildHeartCounter(*world, engine::ui::CreateCanvas(*world, "Canvas"), {0, 1},
                                    {0, 0}, nullptr);
    }
    Frames(1);
    // The start is 600 seconds before kNow, so 603 have passed and 1800 - 603 = 1197, the same
    // "19:57" the ticking counter had reached.
    EXPECT_EQ(Text(), "19:57");
    EXPECT_EQ(UserData::heartTimeReduce, storedStart);
    EXPECT_EQ(UserData::heart, 3);
}

TEST_F(HeartTest, ALifeComesBackEveryThirtyMinutesUntilFull) {
    // 29 minutes are 1740 seconds, which leaves 60 on the countdown.
    Open(3, kNow - 29 * kMinute);
    ASSERT_EQ(Text(), "01:00");
    Seconds(59);
    EXPECT_EQ(Text(), "00:01");
    EXPECT_EQ(UserData::heart, 3);
    // This tick ends the period: it adds the life, stores a new start and puts a full 1800 seconds
    // back on the counter.
    Seconds(1);
    EXPECT_EQ(UserData::heart, 4);
    EXPECT_EQ(Text(), "30:00");
    EXPECT_EQ(UserData::heartTimeReduce, Now());
    Seconds(1800);
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(Text(), "Full");
    EXPECT_EQ(UserData::heartTimeReduce, 0);
    EXPECT_FALSE(hearts_->goAddButton->activeSelf());
    // Full lives cancel the countdown, so more time adds nothing.
    Seconds(5);
    EXPECT_EQ(UserData::heart, 5);
}

TEST_F(HeartTest, TakingALifeKeepsARunningRefill) {
    Open(4, kNow - 10 * kMinute);
    const int start = UserData::heartTimeReduce;
    EXPECT_TRUE(hearts_->ReduceHeart());
    EXPECT_EQ(UserData::heart, 3);
    // Resetting the start here would cost the player the ten minutes already waited.
    EXPECT_EQ(UserData::heartTimeReduce, start);
    EXPECT_EQ(hearts_->textHeartAmount->text, "3");

    // From full, the refill starts now.
    world.reset();
    Open(5, 0);
    EXPECT_TRUE(hearts_->ReduceHeart());
    EXPECT_EQ(UserData::heartTimeReduce, Now());
    EXPECT_TRUE(hearts_->goAddButton->activeSelf());

    // Lives are stored directly to reach the lower bound, where a take must refuse and not go
    // below zero.
    UserData::heart = 0;
    EXPECT_FALSE(hearts_->ReduceHeart());
    EXPECT_EQ(UserData::heart, 0);
}

TEST_F(HeartTest, UnlimitedGrantExtendsARunningPeriodAndTakesNoLife) {
    Open(2, kNow - 5 * kMinute);
    // The static grant works on the stored values, so the test checks those and not the counter's
    // text.
    HeartImage::IncreaseLimitHeartSeconds(3600);
    EXPECT_EQ(UserData::heartTimeUnlimit, kNow + 3600);
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(UserData::heartTimeReduce, 0);
    HeartImage::IncreaseLimitHeartSeconds(7200);
    // The second grant counts from the recorded end: 3600 + 7200 = 10800 seconds after kNow.
    EXPECT_EQ(UserData::heartTimeUnlimit, kNow + 3 * 3600);
    // Zero and negative rewards return before anything is written, so they cannot shorten the
    // period.
    HeartImage::IncreaseLimitHeartSeconds(0);
    HeartImage::IncreaseLimitHeartSeconds(-50);
    EXPECT_EQ(UserData::heartTimeUnlimit, kNow + 3 * 3600);
    // Five lives are held, yet none is taken, because an unlimited period is recorded.
    EXPECT_FALSE(hearts_->ReduceHeart());
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_FALSE(HeartImage::TakeHeart());
}

TEST_F(HeartTest, UnlimitedCountdownEndsInFull) {
    Open(5, 0);
    // The member version also restarts the counter, so text, icon and button change at once.
    hearts_->IncreaseHeartUnlimitSeconds(90);
    EXPECT_EQ(Text(), "01m30s");
    EXPECT_TRUE(hearts_->goHeartUnlimit->activeSelf());
    EXPECT_FALSE(hearts_->goAddButton->activeSelf());
    Seconds(89);
    EXPECT_EQ(Text(), "00m01s");
    // The last tick clears the stored end and sets the counter up again, which finds the five
    // lives that the grant stored.
    Seconds(1);
    EXPECT_EQ(UserData::heartTimeUnlimit, 0);
    EXPECT_EQ(Text(), "Full");
    EXPECT_FALSE(hearts_->goHeartUnlimit->activeSelf());
}

TEST_F(HeartTest, StartingDuringAnUnlimitedPeriodShowsTheTimeLeft) {
    // Two hours are 7200 seconds, shown as 120 minutes because this text has no hours.
    Open(5, 0, kNow + 2 * 3600);
    EXPECT_EQ(Text(), "120m00s");
    EXPECT_TRUE(hearts_->goHeartUnlimit->activeSelf());
    EXPECT_FALSE(hearts_->goAddButton->activeSelf());
    world.reset();
    // An expired period is cleared and the counter falls back to its lives.
    Open(3, kNow - 10 * kMinute, kNow - 1);
    EXPECT_EQ(UserData::heartTimeUnlimit, 0);
    // With the old period out of the way the refill start counts again: 600 of 1800 seconds have
    // passed.
    EXPECT_EQ(Text(), "20:00");
}

// Seconds since 1970 pass 2^31 - 1 on 2038-01-19 03:14:07 UTC. Periods that start, end or are
// looked at on either side of that moment keep their order.
TEST_F(HeartTest, TimesPast2038KeepTheirOrder) {
    constexpr std::int64_t kRollover = 2'147'483'647;
    struct Case {
        const char* name;
        std::int64_t now;
        int hearts;
        std::int64_t refillStart, unlimitUntil;
        const char* text;
        int expectHearts;
        std::int64_t expectUnlimit;
    };
    // Each row sets its own "now". In the first the end lies 47 seconds before the rollover and
    // now 153 after it, 200 in all; in the second 30 seconds before and 60 after add up to the
    // "01m30s" shown.
    const Case cases[] = {
        {"an unlimited period that ended 200 s ago, seen past the rollover", kRollover + 153, 5, 0,
         kRollover - 47, "Full", 5, 0},
        {"an unlimited period running across the rollover", kRollover - 30, 5, 0, kRollover + 60,
         "01m30s", 5, kRollover + 60},
        {"an unlimited period in 2100", 4'102'444'800 - 90, 5, 0, 4'102'444'800, "01m30s", 5,
         4'102'444'800},
        {"a refill begun before the rollover, 65 minutes on", kRollover + 100, 3,
         kRollover + 100 - 65 * kMinute, 0, "Full", 5, 0},
        {"a refill begun in 2100, 40 minutes on", 4'102'444'800 + 40 * kMinute, 2, 4'102'444'800, 0,
         "20:00", 3, 0},
    };
    for (const Case& c : cases) {
        // Set before Open, whose first frame already reads the clock. A double holds whole seconds
        // of this size exactly.
        clockBase = static_cast<double>(c.now);
        Open(c.hearts, c.refillStart, c.unlimitUntil);
        EXPECT_EQ(Now(), c.now) << c.name;
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_EQ(UserData::heart, c.expectHearts) << c.name;
        EXPECT_EQ(UserData::heartTimeUnlimit, c.expectUnlimit) << c.name;
        world.reset();
    }

    // A grant made past 2038 is stored whole and runs out on time.
    clockBase = 2'208'988'800;  // 2040-01-01
    Open(2, 2'208'988'800 - 5 * kMinute);
    // The end, 2'208'988'890, does not fit a signed 32-bit integer, so the check below also proves
    // the stored width.
    hearts_->IncreaseHeartUnlimitSeconds(90);
    EXPECT_EQ(UserData::heartTimeUnlimit, 2'208'988'890);
    EXPECT_EQ(Text(), "01m30s");
    Seconds(90);
    EXPECT_EQ(Text(), "Full");
    EXPECT_EQ(UserData::heartTimeUnlimit, 0);
    // The screen opened with 2 lives; the grant filled them, and they are still full once it runs
    // out.
    EXPECT_EQ(UserData::heart, 5);
}

// A save edited to the ends of the 64-bit range shows something sane instead of overflowing.
TEST_F(HeartTest, StoredTimesAtTheEndsOfTheRangeDoNotOverflow) {
    const std::int64_t far = std::numeric_limits<std::int64_t>::max();
    const std::int64_t early = std::numeric_limits<std::int64_t>::min();
    // Now minus the smallest value saturates at the largest; the huge number of periods is then
    // clamped to five lives.
    Open(2, early);
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(Text(), "Full");
    world.reset();
    // A start this far ahead gives a negative difference: no life is added or taken, and a full
    // period is shown.
    Open(2, far);
    EXPECT_EQ(UserData::heart, 2);
    EXPECT_EQ(Text(), "30:00");
    world.reset();
    Open(5, 0, far);
    EXPECT_FALSE(hearts_->goAddButton->activeSelf());
    HeartImage::IncreaseLimitHeartSeconds(3600);
    // Adding 3600 would pass the end of the range, so the sum stays at the limit.
    EXPECT_EQ(UserData::heartTimeUnlimit, far);
}

TEST_F(HeartTest, PayingCoinsForTheLastLifeFillsAndCloses) {
    Open(4, kNow - 10 * kMinute);
    // Exactly the price, so the purchase must go through and leave 0.
    UserData::coin = 150;
    hearts_->OnAddTapped();
    ASSERT_TRUE(refill->gameObject()->activeSelf());
    // Gives the opened popup some frames in which to write the same time left as the counter.
    Frames(20);
    EXPECT_EQ(refill->textTime->text, "20:00");
    // Goes through the registered operation and not the button, which covers the name and its
    // empty reply too.
    ASSERT_EQ(engine::Operations::Call("PopupRefillLives.OnCoinTapped", {}), "");
    EXPECT_EQ(UserData::coin, 0);
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(Text(), "Full");
    EXPECT_EQ(coins->textCoin->text, "0");
    // Leaves the popup time to close before its state and the list of events are checked.
    Frames(30);
    EXPECT_FALSE(refill->gameObject()->activeSelf());
    // The order is part of the check: the reward is logged before the tap that led to it.
    EXPECT_EQ(Names(analytics), (std::vector<std::string>{
                                    "popup_show_refill_lives", "popup_refill_lives_rewarded",
                                    "popup_refill_lives_coin_tapped", "popup_hide_refill_lives"}));
    // Full: the buttons do nothing and "+" is gone.
    hearts_->OnAddTapped();
    EXPECT_FALSE(refill->gameObject()->activeSelf());
}

TEST_F(HeartTest, TooFewCoinsOpenTheMoreCoinsPopup) {
    Open(3, kNow - 10 * kMinute);
    // One coin short of the price: nothing is paid, no life is added, and the coin popup opens
    // instead.
    UserData::coin = 149;
    hearts_->OnAddTapped();
    Frames(20);
    refill->OnCoinTapped();
    EXPECT_EQ(UserData::coin, 149);
    EXPECT_EQ(UserData::heart, 3);
    EXPECT_TRUE(moreCoin->gameObject()->activeSelf());
    // The coin popup reports its opening before the refill popup logs the tap.
    EXPECT_EQ(Names(analytics),
              (std::vector<std::string>{"popup_show_refill_lives", "popup_show_more_coin",
                                        "popup_refill_lives_coin_tapped"}));
}

TEST_F(HeartTest, ALifeRefilledDuringTheVideoLeavesFiveNotSix) {
    // Two seconds are left of the period, so two ticks are enough to end it.
    Open(4, kNow - (30 * kMinute - 2));
    ASSERT_EQ(Text(), "00:02");
    hearts_->OnAddTapped();
    ASSERT_TRUE(refill->gameObject()->activeSelf());
    Frames(20);
    // The outcome is scripted before the tap, because the tap is what starts the video.
    max->sdk()->ScriptNext(true, AdOutcome::Complete);
    refill->OnAdTapped();
    // The countdown runs out while the video plays; its reward arrives afterwards.
    hearts_->ReduceRemainSeconds();
    // Ticking by hand brings the fifth life between the tap and the reward without running any
    // frames.
    hearts_->ReduceRemainSeconds();
    ASSERT_EQ(UserData::heart, 5);
    // The reward is delivered in these frames and has to stop at five.
    Frames(10);
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(hearts_->textHeartAmount->text, "5");
    EXPECT_EQ(Text(), "Full");
    EXPECT_EQ(UserData::heartTimeReduce, 0);
    Frames(30);
    EXPECT_FALSE(refill->gameObject()->activeSelf());
}

TEST_F(HeartTest, ACountdownEndingOnFullLivesAddsNone) {
    Open(4, kNow - (30 * kMinute - 2));
    // Lives filled elsewhere (a grant that redraws no counter) while the countdown ran on.
    UserData::heart = 5;
    // Runs past the end of the countdown, where 5 + 1 is cut back to 5 and the refill start is
    // cleared.
    Seconds(3);
    EXPECT_EQ(UserData::heart, 5);
    EXPECT_EQ(Text(), "Full");
    EXPECT_EQ(UserData::heartTimeReduce, 0);
}

TEST_F(HeartTest, AVideoGivesOneLifeOnlyWhenWatched) {
    Open(3, kNow - 10 * kMinute);
    hearts_->OnAddTapped();
    Frames(20);
    // A video closed early gives nothing and leaves the popup open for another try.
    max->sdk()->ScriptNext(true, AdOutcome::CloseEarly);
    refill->OnAdTapped();
    Frames(10);
    EXPECT_EQ(UserData::heart, 3);
    EXPECT_TRUE(refill->gameObject()->activeSelf());
    max->sdk()->ScriptNext(true, AdOutcome::Complete);
    refill->OnAdTapped();
    Frames(10);
    EXPECT_EQ(UserData::heart, 4);
    EXPECT_EQ(hearts_->textHeartAmount->text, "4");
    Frames(30);
    EXPECT_FALSE(refill->gameObject()->activeSelf());
    const auto names = Names(analytics);
    // Both taps are logged but only the watched video counts as a reward.
    EXPECT_EQ(std::count(names.begin(), names.end(), "popup_refill_lives_ad_tapped"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "popup_refill_lives_rewarded"), 1);
}

// Every change of lives that touches more than one value is written as one group.
TEST_F(HeartTest, EachChangeOfLivesIsWrittenAsOneGroup) {
    // All recorded writes must share one group, and not group 0. The minimum number of writes
    // keeps a step that stored too little from passing.
    auto oneGroup = [](GroupRecordingStore& recorder, std::size_t atLeast) {
        auto writes = recorder.Take();
        EXPECT_GE(writes.size(), atLeast);
        EXPECT_EQ(GroupRecordingStore::GroupsOf(writes).size(), 1u);
        EXPECT_EQ(GroupRecordingStore::GroupsOf(writes).count(0), 0u);
    };
    Open(3, kNow - 30 * kMinute + 1);  // the running period ends in a second
    {
        SCOPED_TRACE("the timer refills a life");
        GroupRecordingStore recorder;
        // The life and the new refill start are written by the same tick.
        Seconds(1);
        oneGroup(recorder, 2);
        EXPECT_EQ(UserData::heart, 4);
    }
    {
        SCOPED_TRACE("lives refilled while away");
        // Stored before the recorder exists, so this preparation is not counted among the writes.
        // With 4 lives held, 31 minutes bring the fifth.
        UserData::heartTimeReduce = Now() - 31 * kMinute;
        GroupRecordingStore recorder;
        hearts_->UpdateTimeReduce();
        oneGroup(recorder, 2);
        EXPECT_EQ(UserData::heart, 5);
    }
    {
        SCOPED_TRACE("a life taken");
        GroupRecordingStore recorder;
        // Taken from a full count, so the life and a new refill start are both written. It also
        // leaves 4 lives, which gives the purchase below something to fill.
        EXPECT_TRUE(HeartImage::TakeHeart());
        oneGroup(recorder, 2);
    }
    {
        SCOPED_TRACE("a life bought");
        UserData::coin = 200;
        GroupRecordingStore recorder;
        // Called without opening the popup first; the coins and the lives must change in one
        // group.
        refill->OnCoinTapped();
        oneGroup(recorder, 2);
        EXPECT_EQ(UserData::heart, 5);
        EXPECT_EQ(UserData::coin, 200 - PopupRefillLives::kCoinPrice);
    }
    {
        SCOPED_TRACE("unlimited lives granted");
        // Lowered first so that filling the lives is a real change. The grant writes the end of
        // the period, the lives and the refill start, hence three.
        UserData::heart = 2;
        GroupRecordingStore recorder;
        HeartImage::IncreaseLimitHeartSeconds(600);
        oneGroup(recorder, 3);
    }
}

}  // namespace
}  // namespace tessel

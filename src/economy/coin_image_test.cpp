/*
 * Runs the coin counter through simulated frames and checks what its text reads and when. Open
 * builds a canvas with the more-coin popup and the counter, and Watch steps frames and records
 * each change of the number. UserData::coin is the shared state: set before Open it gives the
 * amount first shown, and changed afterwards it gives the counter something to catch up with.
 */
#include "economy/coin_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/user_data.h"
#include "economy/economy_widgets.h"
#include "economy/popup_more_coin.h"
#include "support/ad_test_fixture.h"

namespace tessel {
namespace {

class CoinTest : public testing::AdFixture {
protected:
    void Open() {
        Build();
        {
            engine::World::Construction scope(*world);
            engine::GameObject* canvas = engine::ui::CreateCanvas(*world, "Canvas");
            popup = BuildMoreCoinPopup(*world, canvas);
            coins = BuildCoinCounter(*world, canvas, {1, 1}, {-200, -90}, popup->gameObject());
        }
        Frames(1);
        // Events recorded while opening are dropped, so the names read later begin with the
        // popup's own show.
        analytics.Take();
    }
    // Each value the counter shows, with the game time it appeared at, until it stops.
    std::vector<std::pair<int, double>> Watch(double seconds) {
        // Starting with the value already on screen keeps seen.back() valid and leaves one entry
        // when nothing changes.
        std::vector<std::pair<int, double>> seen{{coins->ShownAmount(), world->time().time}};
        const double end = world->time().time + seconds;
        while (world->time().time < end) {
            Frames(1);
            if (coins->ShownAmount() != seen.back().first)
                seen.push_back({coins->ShownAmount(), world->time().time});
        }
        return seen;
    }

    CoinImage* coins = nullptr;
    PopupMoreCoin* popup = nullptr;
};

TEST_F(CoinTest, ActiveCounterShowsTheStoredAmount) {
    UserData::coin = 321;
    Open();
    EXPECT_EQ(CoinImage::instance, coins);
    EXPECT_EQ(coins->textCoin->text, "321");
    UserData::coin = 1234567;
    coins->Refresh();
    EXPECT_EQ(coins->textCoin->text, "1234567");  // no grouping
}

TEST_F(CoinTest, CountUpStepsSixtyEightMillisecondsApart) {
    struct Case {
        int shown;
        int stored;
        std::vector<int> values;  // what the text reads, in order
    };
    const Case cases[] = {
        {120, 130, {120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130}},
        {130, 130, {130}},
        {130, 100, {130}},  // a count toward less changes nothing
        {0, 3, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // The text has to start at the shown amount, so that is what the store holds while the
        // counter opens.
        UserData::coin = c.shown;
        Open();
        UserData::coin = c.stored;
        const double start = world->time().time;
        coins->RefreshWithAnimation();
        // The longest case takes ten steps, 0.68 s, so 1.5 s also shows that nothing follows the
        // last value.
        auto seen = Watch(1.5);
        std::vector<int> values;
        for (auto& [v, t] : seen) values.push_back(v);
        EXPECT_EQ(values, c.values) << c.shown << " -> " << c.stored;
        // The k-th value after the first appears at the first frame at or past k x 68 ms.
        for (std::size_t k = 1; k < seen.size(); ++k) {
            // Due times count from the start, so lateness cannot add up: the third value is due at
            // 0.204 s and must appear before about 0.221 s.
            const double due = start + static_cast<double>(k) * CoinImage::kCountStepSeconds;
            EXPECT_GE(seen[k].second, due - 1e-6) << k;
            EXPECT_LT(seen[k].second, due + 1.0 / 60.0) << k;
        }
        EXPECT_FALSE(coins->isCounting());
        world.reset();
    }
}

TEST_F(CoinTest, RefreshDuringACountUpShowsTheTrueAmountAtOnce) {
    UserData::coin = 10;
    Open();
    UserData::coin = 40;
    coins->RefreshWithAnimation();
    Frames(10);
    // Ten frames at 60 per second are about 0.17 s, enough for two steps, so the count should
    // still be near 12.
    ASSERT_LT(coins->ShownAmount(), 40);
    UserData::coin = 55;
    coins->Refresh();
    EXPECT_EQ(coins->textCoin->text, "55");
    // A leftover count would write its next value within 68 ms, well inside these sixty frames.
    Frames(60);
    EXPECT_EQ(coins->textCoin->text, "55");
}

TEST_F(CoinTest, TwoVideosPayFiftyEachAndRedrawTwoSecondsAfterEach) {
    UserData::coin = 7;
    Open();
    popup->gameObject()->SetActive(true);
    Frames(20);
    popup->OnAdTapped();
    for (int i = 0; i < 10 && UserData::coin == 7; ++i) Frames(1);
    ASSERT_EQ(UserData::coin, 57);
    const double firstPaid = world->time().unscaledTime;
    EXPECT_TRUE(popup->goFxCoinFly->activeSelf());
    EXPECT_EQ(coins->textCoin->text, "7");  // the coins are still flying
    Frames(10);
    popup->OnAdTapped();
    for (int i = 0; i < 10 && UserData::coin == 57; ++i) Frames(1);
    ASSERT_EQ(UserData::coin, 107);
    const double secondPaid = world->time().unscaledTime;
    while (coins->textCoin->text == "7") Frames(1);
    EXPECT_NEAR(world->time().unscaledTime - firstPaid, 2.0, 1.5 / 60.0);
    EXPECT_EQ(coins->textCoin->text, "107");  // the store already holds both
    // The text changed before the second payout's own two seconds were up, so it was the first
    // payout's redraw that showed both.
    EXPECT_LT(world->time().unscaledTime, secondPaid + 2.0);
    const auto names = Names(analytics);
    EXPECT_EQ(names.front(), "popup_show_more_coin");
    EXPECT_EQ(std::count(names.begin(), names.end(), "popup_more_coin_ad_tapped"), 2);
}

TEST_F(CoinTest, AVideoClosedEarlyPaysNothing) {
    UserData::coin = 7;
    Open();
    max->sdk()->ScriptNext(true, AdOutcome::CloseEarly);
    popup->OnAdTapped();
    // At 60 per second this is over three seconds, longer than the two a paid video takes to
    // redraw.
    Frames(200);
    EXPECT_EQ(UserData::coin, 7);
    EXPECT_EQ(coins->textCoin->text, "7");
}

}  // namespace
}  // namespace tessel

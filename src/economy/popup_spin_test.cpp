/*
 * Checks the lucky wheel at three levels: the parser's error messages, the draw and rotation on a
 * bare PopupSpin, and the whole popup in a simulated world. The bare tests call the rotation
 * directly and compare angles frame by frame, while the fixture tests click buttons, run frames
 * and then read tickets, balances, sounds and logged events. Fixing the weights to one index makes
 * the draw predictable, so a test can name the slice and the reward it expects.
 */
#include "economy/popup_spin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/user_data.h"
#include "economy/popup_quest_gift_reward.h"
#include "economy/spin_light_animation.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "support/economy_test_fixture.h"
#include "ui/sound_manager.h"

namespace tessel {
namespace {

// Degrees from a to b going round the shorter way, 0 to 180.
float AngleGap(float a, float b) {
    // Handles the wrap at 360: for 350 and 10, d is 340 and the result is 20.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// Puts the whole weight on one index from 0 to 7, so the draw is certain. The slice drawn is index
// + 1.
std::vector<float> OneHot(int index) {
    std::vector<float> weights(8, 0.0f);
    weights[static_cast<std::size_t>(index)] = 1.0f;
    return weights;
}

// ---- the asset

TEST(LuckySpinAssetTest, EveryProblemNamesTheFileAndTheField) {
    const std::string eight =
        R"([{"coinReward":1},{"coinReward":1},{"coinReward":1},{"coinReward":1},)"
        R"({"coinReward":1},{"coinReward":1},{"coinReward":1},{"coinReward":1}])";
    auto with = [](std::string records, std::string weights) {
        return R"({"dataModelRewards":)" + records + R"(,"percentRewards":)" + weights + "}";
    };
    auto replaced = [&](const std::string& record) {
        std::string r = eight;
        // The second record starts at offset 18, so a search from 20 skips it and finds the third
        // at 35. 16 is the length of one record, and the errors then name index 2.
        r.replace(r.find(R"({"coinReward":1})", 20), 16, record);  // the third record
        return r;
    };
    const std::string weights = "[5,13,5,25,20,2,20,10]";
    struct Case {
        std::string text;
        std::string error;
    };
    // Each error is the expected start of the first message. Later messages are not compared: a
    // record with shuffles alone also pays nothing, which adds a second error.
    const Case cases[] = {
        {"[1,2]", "Spin.json: not a JSON object"},
        {with(R"([{"coinReward":1}])", weights),
         "Spin.json: dataModelRewards: must be a list of 8"},
        {with(replaced(R"({"shuffleReward":1})"), weights),
         "Spin.json: dataModelRewards[2]: the wheel pays only coins, hammers and swaps"},
        {with(replaced(R"({"coinReward":5,"unlimitHeartSecondsReward":60})"), weights),
         "Spin.json: dataModelRewards[2]: the wheel pays only coins, hammers and swaps"},
        {with(replaced(R"({"coinReward":0})"), weights),
         "Spin.json: dataModelRewards[2]: the slice pays nothing"},
        {with(replaced(R"({"coinReward":5,"swapReward":1})"), weights),
         "Spin.json: dataModelRewards[2]: a slice shows one kind of reward"},
        {with(replaced(R"({"coinReward":-5})"), weights),
         "Spin.json: dataModelRewards[2].coinReward: must be a whole number from 0"},
        {with(eight, "[1,1,1,1,1,1,1,1,1]"), "Spin.json: percentRewards: must be a list of 1 to 8"},
        {with(eight, "[]"), "Spin.json: percentRewards: must be a list of 1 to 8"},
        {with(eight, "[1,-2]"), "Spin.json: percentRewards[1]: must be a number"},
        {with(eight, R"([1,"2"])"), "Spin.json: percentRewards[1]: must be a number"},
        {with(eight, "[0,0,0]"), "Spin.json: percentRewards: the weights add up to 0"},
    };
    for (const Case& c : cases) {
        LuckySpinLoadResult result = ParseLuckySpin(c.text, "Spin.json");
        EXPECT_FALSE(result.data) << c.text;
        ASSERT_FALSE(result.errors.empty()) << c.text;
        // rfind with position 0 can match at the very start only, so this is a starts-with test.
        EXPECT_EQ(result.errors[0].rfind(c.error, 0), 0u) << c.text << "\n -> " << result.errors[0];
    }
    // The unchanged texts parse, which shows that the cases above fail because of their one
    // altered part.
    LuckySpinLoadResult good = ParseLuckySpin(with(eight, weights), "Spin.json");
    ASSERT_TRUE(good.data);
    EXPECT_EQ(good.data->percentRewards, (std::vector<float>{5, 13, 5, 25, 20, 2, 20, 10}));
}

TEST(LuckySpinAssetTest, TheShippedWheelIsValid) {
    EXPECT_EQ(ValidateLuckySpinFile(std::string(TESSEL_SOURCE_DIR) + "/assets"),
              std::vector<std::string>{});
}

// ---- the draw and the turn, without a screen

TEST(PopupSpinTurnTest, EachDrawnIndexGivesItsSliceItsAngleAndItsRecord) {
    // No game object or wheel is attached; Turn skips the missing target and just updates the
    // stored angle.
    PopupSpin spin;
    // Record k pays k + 1 coins, so the coin amount tells which record was returned.
    for (int k = 0; k < 8; ++k) spin.dataModelRewards.push_back({k + 1, 0, 0, 0, 0});
    // Index i draws slice i + 1; the last slice (360 degrees, the pointer's) pays record 0.
    for (int i = 0; i < 8; ++i) {
        spin.percentRewards = OneHot(i);
        spin.CheckHasReward();
        EXPECT_EQ(spin.rewardId, i + 1);
        EXPECT_EQ(spin.angleStop, 45.0f * static_cast<float>(i + 1));
        ASSERT_NE(spin.DrawnReward(), nullptr);
        EXPECT_EQ(spin.DrawnReward()->coinReward, (i + 1) % 8 + 1) << "index " << i;
    }
}

TEST(PopupSpinTurnTest, EveryTurnRunsItsFourPhasesAndStopsOnTheDrawnSliceInNineToTenSeconds) {
    PopupSpin spin;
    // One wheel for all eight turns, so each turn after the first starts away from zero.
    for (int rewardId = 1; rewardId <= 8; ++rewardId) {
        SCOPED_TRACE("rewardId " + std::to_string(rewardId));
        spin.rewardId = rewardId;
        spin.SetAngleStop();
        // The first entry is the angle before the turn, so steps[i] further down is the movement
        // of frame i.
        std::vector<float> angles{spin.WheelAngle()};
        int frames = 0;
        while (spin.LuckySpinRotation(spin.rewardId)) {
            angles.push_back(spin.WheelAngle());
            // Fails the test instead of looping for ever if the wheel does not come to rest.
            ASSERT_LT(++frames, 2000);
        }
        const float stop = std::fmod(45.0f * static_cast<float>(rewardId), 360.0f);
        // At rest on the slice, overshooting clockwise by at most the last 0.1-degree step.
        EXPECT_LE(AngleGap(spin.WheelAngle(), stop), 0.11f) << spin.WheelAngle();
        // The call that returns false ends the loop uncounted, but Update spends a frame on it,
        // hence the + 1.
        const double seconds = (frames + 1) / 60.0;
        EXPECT_GE(seconds, 9.0);
        EXPECT_LE(seconds, 10.0);
        RecordProperty("turn_frames_" + std::to_string(rewardId), frames + 1);

        // Clockwise turns of each frame, in degrees.
        std::vector<float> steps;
        for (std::size_t i = 1; i < angles.size(); ++i) {
            // Adding 360 covers the wrap: from 10 to 290 is 10 - 290 + 360 = 80 degrees clockwise.
            float d = std::fmod(angles[i - 1] - angles[i] + 360.0f, 360.0f);
            // A tiny rounding error in the other direction would otherwise read as almost a full
            // turn.
            if (d > 359.99f) d = 0.0f;
            steps.push_back(d);
        }
        // Speed-up: the first frame does not move, then each step grows.
        EXPECT_EQ(steps[0], 0.0f);
        EXPECT_GT(steps[2], steps[1]);
        // Settling ends exactly at zero, and the next frame arms without turning.
        const auto zero = std::find(angles.begin() + 2, angles.end(), 0.0f);
        // The search starts at entry 2 because the first turn begins at 0 and its first frame does
        // not move.
        ASSERT_NE(zero, angles.end());
        const auto at = static_cast<std::size_t>(zero - angles.begin());
        // Speed-up takes nine frames and settling at most four steps of up to 100 degrees, so 13
        // is the highest index expected.
        EXPECT_LT(at, 20u);
        EXPECT_EQ(steps[at], 0.0f);
        // Stopping: full speed, then slower and slower, never below 0.1 degrees a frame.
        EXPECT_FLOAT_EQ(steps[at + 1], 100.0f);
        for (std::size_t i = at + 2; i < steps.size(); ++i) {
            EXPECT_LE(steps[i], steps[i - 1] + 1e-3f);
            EXPECT_GE(steps[i], 0.1f - 1e-5f);
        }
        EXPECT_NEAR(steps.back(), 0.1f, 1e-5f);
        // The state is ready for the next turn.
        EXPECT_FALSE(spin.rotationRoundEnd);
        EXPECT_FALSE(spin.rotationEffectBegin);
        EXPECT_EQ(spin.rotationRound, 0);
        EXPECT_EQ(spin.rotationAngle, 0.0f);
    }
}

// ---- the popup

class PopupSpinTest : public testing::EconomyFixture {
protected:
    void ShowSpin(int tickets) {
        // Tickets are set before the popup opens, because the button and the counter are read in
        // OnEnable. Events and sounds of the opening are dropped at the end, so tests count from
        // zero.
        UserData::spinTicket = tickets;
        OpenEconomy();
        ASSERT_NE(spin, nullptr);
        spin->actionTicketChanged = [this] { ++ticketRefreshes; };
        Show(spinRoot);
        analytics.Take();
        audio.played.clear();
    }
    // Runs frames until the turn has ended; false when it did not within `seconds`.
    bool RunTurn(double seconds = 12.0) {
        // The limit is in simulated time, and 12 seconds leaves room above the ten a turn may
        // take.
        const double end = world->time().time + seconds;
        while (spin->rotate && world->time().time < end) Frames(1);
        return !spin->rotate;
    }
    int ticketRefreshes = 0;
};

TEST_F(PopupSpinTest, SevenTicketsShowFiveOfFiveAndOneTurnSpendsThemAll) {
    ShowSpin(7);
    EXPECT_EQ(spin->textAmountTicket->text, "5/5");
    EXPECT_FLOAT_EQ(spin->imageAmountTicket->fillAmount, 1.0f);
    ASSERT_TRUE(spin->btnStart->IsInteractable());
    spin->percentRewards = OneHot(2);  // slice 3: 13 coins
    const int coins = UserData::coin;

    spin->btnStart->Click();
    EXPECT_TRUE(spin->rotate);
    EXPECT_EQ(UserData::spinTicket, 0);
    EXPECT_EQ(spin->textAmountTicket->text, "0/5");
    EXPECT_FALSE(spin->btnStart->IsInteractable());
    EXPECT_FALSE(spin->btnHide->IsInteractable());
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useSpin), 1);
    EXPECT_EQ(Played(kSoundWheel), 1);
    EXPECT_EQ(ticketRefreshes, 1);
    EXPECT_EQ(Events("popup_spin_start_tapped"), 1);

    // A second start while turning is ignored, even with new tickets.
    UserData::spinTicket = 5;
    // Called directly because the button is locked, so it is the check on rotate that refuses the
    // second turn.
    spin->StartSpin();
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useSpin), 1);
    EXPECT_EQ(UserData::spinTicket, 5);
    // Without this the five new tickets would unlock the start button after the turn, and the last
    // check would fail.
    UserData::spinTicket = 0;

    ASSERT_TRUE(RunTurn());
    // Slice 3 rests at 3 * 45 = 135 degrees.
    EXPECT_LE(AngleGap(spin->WheelAngle(), 135.0f), 0.11f) << spin->WheelAngle();
    EXPECT_EQ(UserData::coin, coins + 13);
    EXPECT_TRUE(reward->gameObject()->activeSelf());
    EXPECT_EQ(reward->giftConfig, (DataModelReward{13, 0, 0, 0, 0}));
    EXPECT_TRUE(spin->btnHide->IsInteractable());
    EXPECT_FALSE(spin->btnStart->IsInteractable());
}

TEST_F(PopupSpinTest, FourTicketsLockTheStartButton) {
    ShowSpin(4);
    EXPECT_EQ(spin->textAmountTicket->text, "4/5");
    EXPECT_FLOAT_EQ(spin->imageAmountTicket->fillAmount, 0.8f);
    EXPECT_FALSE(spin->btnStart->IsInteractable());
    // Both ways past the click are tried: the direct call returns silently, while the named
    // operation answers with a reason.
    spin->OnStartTapped();
    EXPECT_NE(engine::Operations::Call("PopupSpin.OnStartTapped", {}), "");
    Frames(5);
    EXPECT_FALSE(spin->rotate);
    EXPECT_EQ(UserData::spinTicket, 4);
    EXPECT_EQ(UserData::GetQuestAmount(EnumQuestType::useSpin), 0);
    EXPECT_EQ(Played(kSoundWheel), 0);
}

TEST_F(PopupSpinTest, ARecordWithShufflesOrUnlimitedLivesPaysOnlyItsCoinsHammersAndSwaps) {
    ShowSpin(5);
    // Slice 1, authored past what the content check lets through.
    spin->dataModelRewards[1] = {4, 1, 2, 3, 3600};
    // Index 0 draws slice 1, the record changed above.
    spin->percentRewards = OneHot(0);
    const int coins = UserData::coin, hammers = UserData::boosterHammer,
              swaps = UserData::boosterSwap, shuffles = UserData::boosterShuffle;
    spin->btnStart->Click();
    ASSERT_TRUE(RunTurn());
    EXPECT_EQ(UserData::coin, coins + 4);
    EXPECT_EQ(UserData::boosterHammer, hammers + 1);
    EXPECT_EQ(UserData::boosterSwap, swaps + 2);
    EXPECT_EQ(UserData::boosterShuffle, shuffles);
    EXPECT_EQ(UserData::heartTimeUnlimit, 0);
    // The display shows what was paid.
    EXPECT_FALSE(reward->goRowShuffle->activeSelf());
    EXPECT_FALSE(reward->goRowUnlimitHeart->activeSelf());
    EXPECT_EQ(reward->textSwap->text, "+2");
}

TEST_F(PopupSpinTest, TheLightChasesRoundTheRimEveryTenthOfASecond) {
    // No tickets are needed, as the light runs whether or not the wheel turns.
    ShowSpin(0);
    SpinLightAnimation* light = spin->lightAnimation;
    ASSERT_NE(light, nullptr);
    auto at = [light] {
        return light->lightZ->GetComponent<engine::RectTransform>()->anchoredPosition;
    };
    auto point = [light](std::size_t i) {
        return light->lightPoints[i % light->lightPoints.size()]
            ->GetComponent<engine::RectTransform>()
            ->anchoredPosition;
    };
    // Reopened so the clock of the steps starts now.
    spinRoot->SetActive(false);
    const int index = light->currentIndex;
    spinRoot->SetActive(true);
    // Reopening puts the light back on bulb 0, while currentIndex carries on from its old value.
    EXPECT_EQ(at(), point(0));
    Advance(0.05);
    EXPECT_EQ(at(), point(0));
    Advance(0.1);
    EXPECT_EQ(light->currentIndex, index + 1);
    EXPECT_EQ(at(), point(static_cast<std::size_t>(index + 1)));
    // Now 0.35 seconds after opening, so the steps at 0.1, 0.2 and 0.3 have run.
    Advance(0.2);
    EXPECT_EQ(light->currentIndex, index + 3);
    spinRoot->SetActive(false);
    // A closed popup must not advance the light, however much time passes.
    Advance(0.5);
    EXPECT_EQ(light->currentIndex, index + 3);
}

TEST_F(PopupSpinTest, TheCloseButtonHidesThePopupAndIsLoggedWithTheShowing) {
    ShowSpin(2);
    // ShowSpin has already discarded the first showing's event, so the popup is closed and shown
    // again to count one.
    spinRoot->SetActive(false);
    analytics.Take();
    Show(spinRoot);
    EXPECT_EQ(Events("popup_show_spin"), 1);
    spin->btnHide->Click();
    // Leaves time for a closing animation before the popup has to be inactive.
    Frames(30);
    EXPECT_FALSE(spinRoot->activeSelf());
    EXPECT_EQ(Events("popup_spin_hide_tapped"), 1);
}

}  // namespace
}  // namespace tessel

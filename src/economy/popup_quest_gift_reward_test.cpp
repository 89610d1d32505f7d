/*
 * Checks that the reward display turns a reward into visible rows, plays its effects and hands
 * control back to its caller. Each test opens the fixture's scene, calls Show with a reward, lets
 * frames run so the layout and the entry settle, and then reads the row objects, the sound count
 * or the user data. The display and the canvas come from the fixture, so Open must run before
 * either is used.
 */
#include "economy/popup_quest_gift_reward.h"

#include <gtest/gtest.h>

#include "data/user_data.h"
#include "engine/render_components.h"
#include "support/quest_test_fixture.h"

namespace tessel {
namespace {

class RewardDisplayTest : public testing::QuestFixture {};

TEST_F(RewardDisplayTest, OneRowPerAmountAboveZeroInDisplayOrder) {
    Open();
    struct Case {
        DataModelReward reward;
        std::vector<std::string> rows;  // visible rows top to bottom, as "name text"
    };
    // The amounts are coins, hammers, swaps, shuffles and seconds of unlimited lives. 90000
    // seconds is 86400 + 3600, hence one day and one hour; the trailing space is part of the text.
    const Case cases[] = {
        {{20, 0, 0, 0, 0}, {"RowCoin +20"}},
        {{5, 1, 2, 3, 0}, {"RowHammer +1", "RowSwap +2", "RowCoin +5", "RowShuffle +3"}},
        {{0, 0, 0, 0, 90000}, {"RowUnlimitHeart +1 day 1h "}},
        {{30, 0, 1, 0, 3600}, {"RowSwap +1", "RowCoin +30", "RowUnlimitHeart +1h "}},
        {{0, 2, 0, 0, 172800}, {"RowHammer +2", "RowUnlimitHeart +2 days "}},
    };
    for (const Case& c : cases) {
        reward->Show(c.reward);
        Frames(30);
        std::vector<std::pair<float, std::string>> shown;
        for (engine::GameObject* row : {reward->goRowHammer, reward->goRowSwap, reward->goRowCoin,
                                        reward->goRowUnlimitHeart, reward->goRowShuffle}) {
            // A row left on by the previous case must be off again, since the same display object
            // serves every case.
            if (!row->activeSelf()) continue;
            const std::string text = row->Find("Text")->GetComponent<engine::Text>()->text;
            const float y = row->GetComponent<engine::RectTransform>()->ScreenRect().center().y;
            // Screen y is negated so that an ascending sort puts the topmost row first.
            shown.push_back({-y, row->name() + " " + text});
        }
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> rows;
        for (auto& s : shown) rows.push_back(s.second);
        EXPECT_EQ(rows, c.rows);
        // Rows stand apart, never on top of each other.
        for (std::size_t i = 1; i < shown.size(); ++i) {
            EXPECT_GT(shown[i].first - shown[i - 1].first, 50.0f);
        }
    }
}

TEST_F(RewardDisplayTest, ShowingCelebratesWithTheRewardSoundAndClosingRunsTheCloseAction) {
    Open();
    int closed = 0;
    reward->Show({10, 0, 0, 0, 0}, [&closed] { ++closed; });
    Frames(30);
    EXPECT_EQ(Played(kSoundReward), 1);
    EXPECT_TRUE(reward->fxCelebration->playing);
    // The effect bursts from the middle of the panel.
    const glm::vec3 at = reward->fxCelebration->gameObject()->position();
    const glm::vec2 middle = reward->gameObject()
                                 ->Find("Content")
                                 ->GetComponent<engine::RectTransform>()
                                 ->ScreenRect()
                                 .center();
    EXPECT_NEAR(at.x, middle.x, 1.0f);
    EXPECT_NEAR(at.y, middle.y, 1.0f);
    // In front of the popups made after it.
    EXPECT_EQ(reward->gameObject(), canvas->children().back());

    engine::GameObject* button = reward->gameObject()->Find("Content/ButtonClose");
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(closed, 1);
    // Hiding is animated, so the panel is inactive only after these frames, while the close action
    // has already run at the click.
    Frames(30);
    EXPECT_FALSE(reward->gameObject()->activeSelf());

    // Shown again without a close action, closing runs nothing.
    reward->Show({10, 0, 0, 0, 0});
    Frames(30);
    EXPECT_EQ(Played(kSoundReward), 2);
    reward->OnCloseTapped();
    EXPECT_EQ(closed, 1);
}

TEST_F(RewardDisplayTest, TheDisplayGrantsNothingItself) {
    Open();
    reward->Show({50, 1, 1, 1, 3600});
    Frames(30);
    reward->OnCloseTapped();
    // Coins stay at 0 although 50 were shown, and no unlimited time is stored for the 3600
    // seconds.
    EXPECT_EQ(UserData::coin, 0);
    EXPECT_EQ(UserData::boosterHammer, 1);
    EXPECT_EQ(UserData::heartTimeUnlimit, 0);
}

}  // namespace
}  // namespace tessel

#pragma once
// A home-like canvas for the quest and daily-gift tests: the reward display, the quest popup,
// the daily gift popup and the coin and lives counters, built from small authored files in a
// folder of their own, with the ad services, the sound player and the wall clock scripted.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "economy/coin_image.h"
#include "economy/economy_widgets.h"
#include "economy/heart_image.h"
#include "economy/popup_daily.h"
#include "economy/popup_quest_gift_reward.h"
#include "engine/assets.h"
#include "engine/clock.h"
#include "platform/audio_output.h"
#include "platform/temp_dir.h"
#include "progression/popup_quest.h"
#include "support/ad_test_fixture.h"
#include "ui/sound_manager.h"

namespace tessel::testing {

// Quest types by number: 0 win, 1 shuffle, 2 hammer, 3 swap, 4 coins, 5 spin.
inline constexpr const char* kTestQuestPool = R"({
  "listQuest5Stars": [
    {"questId": "a0", "questType": 0, "starReward": 5, "targetCount": 1, "questDescription": "Win a level"},
    {"questId": "a1", "questType": 2, "starReward": 5, "targetCount": 2, "questDescription": "Hammer twice"},
    {"questId": "a2", "questType": 3, "starReward": 5, "targetCount": 1, "questDescription": "Swap once"}
  ],
  "listQuest10Stars": [
    {"questId": "b0", "questType": 4, "starReward": 10, "targetCount": 10, "questDescription": "Earn 10 coins"},
    {"questId": "b1", "questType": 1, "starReward": 10, "targetCount": 2, "questDescription": "Shuffle twice"},
    {"questId": "b2", "questType": 5, "starReward": 10, "targetCount": 1, "questDescription": "Spin once"},
    {"questId": "b3", "questType": 0, "starReward": 10, "targetCount": 3, "questDescription": "Win 3 levels"}
  ],
  "listQuest20Stars": [
    {"questId": "c0", "questType": 0, "starReward": 20, "targetCount": 5, "questDescription": "Win 5 levels"},
    {"questId": "c1", "questType": 2, "starReward": 20, "targetCount": 4, "questDescription": "Hammer 4 times"},
    {"questId": "c2", "questType": 3, "starReward": 20, "targetCount": 4, "questDescription": "Swap 4 times"}
  ],
  "giftConfigs": [
    {"starUnlockCondition": 10, "coinReward": 20, "targetScale": 1.2},
    {"starUnlockCondition": 25, "coinReward": 5, "hammerReward": 1, "swapReward": 2, "shuffleReward": 3},
    {"starUnlockCondition": 50, "coinReward": 100}
  ]
})";

inline constexpr const char* kTestDailyGift = R"({
  "dailyCells": [
    {"id": 3, "isVideo": false, "rewardConfig": {"coinReward": 25}},
    {"id": 7, "isVideo": true, "rewardConfig": {"coinReward": 40, "hammerReward": 1}},
    {"id": 9, "isVideo": false, "rewardConfig": {"unlimitHeartSecondsReward": 3600}}
  ]
})";

// 2027-01-15 12:00 UTC; whatever the zone, a day later is another local day.
inline constexpr double kTestNoon = 1'800'000'000.0;
inline constexpr double kDay = 86400.0;

class QuestFixture : public AdFixture {
protected:
    void SetUp() override {
        AdFixture::SetUp();
        SetNow(kTestNoon);
        Write("QuestPool.json", kTestQuestPool);
        Write("DailyGift.json", kTestDailyGift);
    }
    void TearDown() override {
        AdFixture::TearDown();
        engine::WallClock::Reset();
    }

    // The wall clock at `unix`, running on with the game clock from there.
    void SetNow(double unix) {
        nowBase = unix;
        nowSetAt = world ? world->time().time : 0.0;
        engine::WallClock::SetSource(
            [this] { return nowBase + (world ? world->time().time - nowSetAt : 0.0); });
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name, std::ios::binary) << text;
    }

    // Builds the services and the screen; the screen starts on the next frame.
    void Open() {
        Build();
        world->assets().SetRoot(dir.path());
        SetNow(nowBase);
        {
            engine::World::Construction scope(*world);
            engine::GameObject* sound = world->CreateObject("SoundManager");
            sound->AddComponent<SoundManager>()->output = &audio;
            canvas = engine::ui::CreateCanvas(*world, "Canvas");
            coins = BuildCoinCounter(*world, canvas, {1, 1}, {-200, -90}, nullptr);
            hearts = BuildHeartCounter(*world, canvas, {0, 1}, {200, -90}, nullptr);
            reward = BuildPopupQuestGiftReward(*world, canvas);
            questRoot = BuildPopupQuest(*world, canvas, reward);
            dailyRoot = BuildPopupDailyGift(*world, canvas, reward);
        }
        quest = questRoot ? questRoot->GetComponent<PopupQuest>() : nullptr;
        daily = dailyRoot ? dailyRoot->GetComponent<PopupDaily>() : nullptr;
        Frames(1);
        analytics.Take();
        audio.played.clear();
    }
    int Played(int index) const {
        int n = 0;
        for (const auto& p : audio.played) n += p.index == index;
        return n;
    }

    TempDir dir;
    RecordingAudioOutput audio;
    double nowBase = kTestNoon;
    double nowSetAt = 0.0;
    engine::GameObject* canvas = nullptr;
    CoinImage* coins = nullptr;
    HeartImage* hearts = nullptr;
    PopupQuestGiftReward* reward = nullptr;
    engine::GameObject* questRoot = nullptr;
    engine::GameObject* dailyRoot = nullptr;
    PopupQuest* quest = nullptr;
    PopupDaily* daily = nullptr;
};

}  // namespace tessel::testing

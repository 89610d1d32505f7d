#pragma once
// A home-like canvas for the wheel, packs, offer, piggy bank and remove-ads tests: the reward
// display, the coin and lives counters and every popup of these features, built from small
// authored files, with the ad services on a scripted SDK.
#include <gtest/gtest.h>

#include <string>

#include "data/event_name_const.h"
#include "economy/popup_offer.h"
#include "economy/popup_piggy.h"
#include "economy/popup_remove_ads.h"
#include "economy/popup_shop.h"
#include "economy/popup_spin.h"
#include "support/quest_test_fixture.h"

namespace tessel::testing {

// Slice k pays 10 + k coins, but slices 1 and 2 pay boosters.
inline constexpr const char* kTestLuckySpin = R"({
  "percentRewards": [5, 13, 5, 25, 20, 2, 20, 10],
  "dataModelRewards": [
    {"coinReward": 10}, {"hammerReward": 2}, {"swapReward": 3}, {"coinReward": 13},
    {"coinReward": 14}, {"coinReward": 15}, {"coinReward": 16}, {"coinReward": 17}
  ]
})";

// Cells by index: 0 no ads, 1 starter, 2 booster with an hour of unlimited lives, 3 coins.
inline constexpr const char* kTestPacks = R"({
  "shopCells": [
    {"packId": 0, "type": 0, "title": "No Ads"},
    {"packId": 2, "type": 1, "title": "Starter", "coin": 100, "hammer": 1, "swap": 2, "shuffle": 3},
    {"packId": 3, "type": 2, "title": "Boosters", "hammer": 4, "swap": 5, "shuffle": 6, "unlimitHeartSeconds": 3600},
    {"packId": 4, "type": 3, "title": "Coins", "coin": 250}
  ],
  "offer": {"packId": 9, "title": "Offer", "dataModelReward": {"coinReward": 70, "hammerReward": 1, "shuffleReward": 2}}
})";

class EconomyFixture : public QuestFixture {
protected:
    void SetUp() override {
        QuestFixture::SetUp();
        Write("LuckySpin.json", kTestLuckySpin);
        Write("Packs.json", kTestPacks);
    }

    // The services and a home-like canvas with every popup; the screen starts on the next frame.
    void OpenEconomy() {
        Open();
        engine::World::Construction scope(*world);
        spinRoot = BuildPopupSpin(*world, canvas, reward);
        spin = spinRoot ? spinRoot->GetComponent<PopupSpin>() : nullptr;
        piggyRoot = BuildPopupPiggyBank(*world, canvas, reward);
        piggy = piggyRoot->GetComponent<PopupPiggyBank>();
        offerRoot = BuildPopupOffer(*world, canvas, reward);
        offer = offerRoot ? offerRoot->GetComponent<PopupOffer>() : nullptr;
        removeAdsRoot = BuildPopupRemoveAds(*world, canvas);
        removeAds = removeAdsRoot->GetComponent<PopupRemoveAds>();
        shopTab = engine::ui::CreateElement(*world, "RectShop", canvas, {0.5f, 0.5f}, {0, 0},
                                            {1080, 1920});
        shopTab->SetActive(false);
        shopRoot = BuildPopupShop(*world, shopTab, reward);
        shop = shopRoot ? shopRoot->GetComponent<PopupShop>() : nullptr;
        // The popups lie under the reward display, as on the home screen.
        reward->gameObject()->SetAsLastSibling();
    }
    // Opens a popup and lets its entry finish.
    void Show(engine::GameObject* root) {
        root->SetActive(true);
        Frames(20);
    }
    int Events(const std::string& name) {
        int n = 0;
        for (const auto& e : analytics.events()) n += e.name == name;
        return n;
    }

    engine::GameObject* spinRoot = nullptr;
    PopupSpin* spin = nullptr;
    engine::GameObject* piggyRoot = nullptr;
    PopupPiggyBank* piggy = nullptr;
    engine::GameObject* offerRoot = nullptr;
    PopupOffer* offer = nullptr;
    engine::GameObject* removeAdsRoot = nullptr;
    PopupRemoveAds* removeAds = nullptr;
    engine::GameObject* shopTab = nullptr;
    engine::GameObject* shopRoot = nullptr;
    PopupShop* shop = nullptr;
};

}  // namespace tessel::testing

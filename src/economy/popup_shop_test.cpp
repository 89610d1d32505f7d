/*
 * Tests the packs asset, the packs screen and the offer. The asset tests feed small JSON texts to
 * the parser and validate the files in the source tree. The screen and offer tests run in the
 * economy scene: they press a cell or the offer, then compare the stored coins, boosters and
 * flags, the button's state and the reward display. ShowShop opens the packs tab and empties the
 * event log, so the tests that use it count only what they cause themselves.
 */
#include "economy/popup_shop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/event_name_const.h"
#include "data/service_data.h"
#include "data/user_data.h"
#include "economy/heart_image.h"
#include "economy/pack_reward.h"
#include "economy/popup_quest_gift_reward.h"
#include "engine/operations.h"
#include "support/economy_test_fixture.h"
#include "ui/popup_builder.h"

namespace tessel {
namespace {

// ---- the asset

TEST(PacksAssetTest, EveryProblemNamesTheFileAndTheField) {
    const std::string offer =
        R"("offer":{"packId":9,"title":"Offer","dataModelReward":{"coinReward":5}})";
    // The cells go inside the list and the tail after it, so a case can break one half and keep
    // the other valid.
    auto with = [&](const std::string& cells, const std::string& tail) {
        return R"({"shopCells":[)" + cells + "]," + tail + "}";
    };
    const std::string coin = R"({"packId":4,"type":3,"title":"Coins","coin":5})";
    struct Case {
        std::string text;
        std::string error;
    };
    // Indexes in the messages count from 0, and a repeated pack number or a second starter pack is
    // reported at the later cell.
    const Case cases[] = {
        {"[]", "P.json: not a JSON object"},
        {R"({"shopCells":[],)" + offer + "}", "P.json: shopCells: must be a list of at least one"},
        {with(coin + "," + coin, offer), "P.json: shopCells[1].packId: 4 is used by another cell"},
        {with(R"({"packId":4,"type":7,"title":"X","coin":5})", offer),
         "P.json: shopCells[0].type: must be 0"},
        {with(R"({"packId":4,"title":"X","coin":5})", offer),
         "P.json: shopCells[0].type: must be 0"},
        {with(R"({"type":3,"title":"X","coin":5})", offer), "P.json: shopCells[0].packId: missing"},
        {with(R"({"packId":5,"type":0,"title":"X"})", offer),
         "P.json: shopCells[0].packId: a no-ads pack must be number 0 or 1"},
        {with(R"({"packId":1,"type":0,"title":"X","coin":3})", offer),
         "P.json: shopCells[0]: a no-ads pack grants nothing but"},
        {with(R"({"packId":4,"type":2,"title":"X"})", offer),
         "P.json: shopCells[0]: the pack grants nothing"},
        {with(R"({"packId":4,"type":3,"title":"X","coin":-1})", offer),
         "P.json: shopCells[0].coin: must be a whole number from 0"},
        {with(R"({"packId":4,"type":3,"coin":1})", offer),
         "P.json: shopCells[0].title: must be a text"},
        {with(
             R"({"packId":2,"type":1,"title":"A","coin":1},{"packId":3,"type":1,"title":"B","coin":1})",
             offer),
         "P.json: shopCells[1].type: only one starter pack"},
        {with(coin, R"("offer":{"title":"O","dataModelReward":{}})"),
         "P.json: offer.dataModelReward: the offer grants nothing"},
        {with(
             coin,
             R"("offer":{"title":"O","dataModelReward":{"coinReward":1,"unlimitHeartSecondsReward":60}})"),
         "P.json: offer.dataModelReward.unlimitHeartSecondsReward: the offer grants no"},
        {with(coin, R"("offer":{"title":"O"})"), "P.json: offer.dataModelReward: missing"},
        {R"({"shopCells":[)" + coin + "]}", "P.json: offer: must be an object"},
    };
    for (const Case& c : cases) {
        PacksLoadResult result = ParsePacks(c.text, "P.json");
        EXPECT_FALSE(result.content) << c.text;
        ASSERT_FALSE(result.errors.empty()) << c.text;
        // A search from position 0 with rfind can match only at the start, so the expected text is
        // a prefix and the rest of the message may vary.
        EXPECT_EQ(result.errors[0].rfind(c.error, 0), 0u) << c.text << "\n -> " << result.errors[0];
    }
    PacksLoadResult good = ParsePacks(with(coin, offer), "P.json");
    ASSERT_TRUE(good.content);
    EXPECT_EQ(good.content->offer.packId, 9);
    EXPECT_EQ(good.content->cells.at(0).coin, 5);
}

TEST(PacksAssetTest, TheShippedPacksAreValid) {
    // The source directory is built in at compile time, so the real asset files are checked; an
    // empty list means no problems.
    EXPECT_EQ(ValidatePacksFile(std::string(TESSEL_SOURCE_DIR) + "/assets"),
              std::vector<std::string>{});
}

// ---- the packs screen

class PopupShopTest : public testing::EconomyFixture {
protected:
    void ShowShop() {
        OpenEconomy();
        ASSERT_NE(shop, nullptr);
        boosterRedraws = 0;
        world->events().Listen(EventNameConst::refreshViewBooster, [this] { ++boosterRedraws; });
        shopTab->SetActive(true);
        Frames(2);
        analytics.Take();
    }
    ShopPackController* Cell(int i) { return shop->listCells.at(static_cast<std::size_t>(i)); }
    std::string Label(int i) { return popup_builder::ButtonLabel(Cell(i)->button)->text; }
    int boosterRedraws = 0;
};

TEST_F(PopupShopTest, TheStarterPackIsGrantedOnceAndLocksAtOnce) {
    ShowShop();
    EXPECT_TRUE(Cell(1)->button->IsInteractable());
    EXPECT_EQ(Label(1), "Get");
    // Starting stocks are read first, since the test checks the gain rather than a fixed total.
    const int hammers = UserData::boosterHammer, swaps = UserData::boosterSwap,
              shuffles = UserData::boosterShuffle;
    Cell(1)->button->Click();
    EXPECT_EQ(UserData::coin, 100);
    EXPECT_EQ(UserData::boosterHammer, hammers + 1);
    EXPECT_EQ(UserData::boosterSwap, swaps + 2);
    EXPECT_EQ(UserData::boosterShuffle, shuffles + 3);
    EXPECT_TRUE(UserData::isStarterPackGranted);
    EXPECT_FALSE(Cell(1)->button->IsInteractable());
    EXPECT_EQ(Label(1), "Owned");
    EXPECT_TRUE(reward->gameObject()->activeSelf());
    // The display is given the whole pack in the order coins, hammers, swaps, shuffles, seconds.
    EXPECT_EQ(reward->giftConfig, (DataModelReward{100, 1, 2, 3, 0}));
    EXPECT_EQ(coins->textCoin->text, "100");
    // A second press, by whatever way it arrives, pays nothing.
    Cell(1)->OnChooseTapped();
    // The direct call is stopped by IsAvailable, while the operation is stopped earlier by the
    // locked button and returns its message.
    EXPECT_NE(engine::Operations::Call("PopupShop.OnCellTapped", {1LL}), "");
    EXPECT_EQ(UserData::coin, 100);
    // Ads stay on: the starter pack is not a no-ads pack.
    EXPECT_FALSE(ServiceData::noAds);
    // The lock is stored: a new screen starts locked.
    shopTab->SetActive(false);
    // Builds the scene again while the stored data stays, so the lock can only come from
    // isStarterPackGranted.
    OpenEconomy();
    shopTab->SetActive(true);
    Frames(2);
    EXPECT_FALSE(Cell(1)->button->IsInteractable());
}

TEST_F(PopupShopTest, TheNoAdsPackRemovesAdsOnlyAndLocksEveryCellButTheStarter) {
    ShowShop();
    bridge->ShowBanner();
    ASSERT_TRUE(bridge->IsShowingBanner());
    const int hammers = UserData::boosterHammer;
    // Cell 0 is the no-ads pack: GrantReward returns early for it, so coins, boosters and the
    // reward display stay untouched.
    Cell(0)->button->Click();
    EXPECT_TRUE(ServiceData::noAds);
    EXPECT_FALSE(bridge->IsShowingBanner());
    EXPECT_EQ(UserData::coin, 0);
    EXPECT_EQ(UserData::boosterHammer, hammers);
    EXPECT_FALSE(reward->gameObject()->activeSelf());
    // "refreshNoAdsUI" redrew the other cells too.
    EXPECT_EQ(Label(0), "Ads off");
    // Neither cell was pressed; they lock because IsAvailable follows the ad state for each pack
    // but the starter.
    EXPECT_FALSE(Cell(2)->button->IsInteractable());
    EXPECT_FALSE(Cell(3)->button->IsInteractable());
    EXPECT_TRUE(Cell(1)->button->IsInteractable());
    // Ads turned on again (the developer switch) open them while the screen shows.
    bridge->OnEnableAds();
    EXPECT_TRUE(Cell(0)->button->IsInteractable());
    EXPECT_TRUE(Cell(3)->button->IsInteractable());
}

TEST_F(PopupShopTest, ABoosterPackWithUnlimitedTimeRecordsItWithoutALivesCounter) {
    ShowShop();
    // The scene has no lives counter.
    hearts->gameObject()->SetActive(false);
    world->Destroy(hearts->gameObject());
    // The frame lets the destruction complete, which must clear HeartImage::instance before the
    // tap.
    Frames(1);
    ASSERT_EQ(HeartImage::instance, nullptr);
    Cell(2)->button->Click();
    // The period is recorded by the grant, so the purchase does not depend on a counter being
    // there to show it; 3600 seconds reads "+1h ".
    EXPECT_GT(UserData::heartTimeUnlimit, 0);
    EXPECT_EQ(reward->textUnlimitHeart->text, "+1h ");
    // The next lives counter shows the period.
    engine::GameObject* next = nullptr;
    {
        engine::World::Construction scope(*world);
        next = BuildHeartCounter(*world, canvas, {0, 1}, {200, -90}, nullptr)->gameObject();
    }
    Frames(2);
    ASSERT_NE(HeartImage::instance, nullptr);
    EXPECT_TRUE(HeartImage::instance->goHeartUnlimit->activeSelf());
    (void)next;
}

TEST_F(PopupShopTest, ShowingListensAndLogsAndHidingRedrawsTheBoosters) {
    ShowShop();
    shopTab->SetActive(false);
    analytics.Take();
    boosterRedraws = 0;
    // Counted relative to the start, as other objects in the scene may listen to the same event.
    const std::size_t listeners = world->events().ListenerCount(EventNameConst::refreshNoAdsUI);
    shopTab->SetActive(true);
    EXPECT_EQ(Events("shop_screen_view"), 1);
    EXPECT_EQ(world->events().ListenerCount(EventNameConst::refreshNoAdsUI), listeners + 1);
    shopTab->SetActive(false);
    // OnDisable sends this event on every hide, even when nothing was bought.
    EXPECT_EQ(boosterRedraws, 1);
    EXPECT_EQ(world->events().ListenerCount(EventNameConst::refreshNoAdsUI), listeners);
}

// ---- the offer

TEST_F(PopupShopTest, TheOfferGrantsItsCoinsAndBoostersButNotItsUnlimitedTimeAndStaysOpen) {
    OpenEconomy();
    ASSERT_NE(offer, nullptr);
    int redraws = 0;
    world->events().Listen(EventNameConst::refreshViewBooster, [&] { ++redraws; });
    // The 7200 seconds must be dropped: the stored time stays 0 and the display's heart row stays
    // off, while the other four amounts are paid in full.
    offer->dataModelReward = {70, 1, 2, 3, 7200};
    Show(offerRoot);
    EXPECT_EQ(Events("popup_show_offer"), 1);
    const int hammers = UserData::boosterHammer, swaps = UserData::boosterSwap,
              shuffles = UserData::boosterShuffle;
    offer->button->Click();
    EXPECT_EQ(UserData::coin, 70);
    EXPECT_EQ(UserData::boosterHammer, hammers + 1);
    EXPECT_EQ(UserData::boosterSwap, swaps + 2);
    EXPECT_EQ(UserData::boosterShuffle, shuffles + 3);
    EXPECT_EQ(UserData::heartTimeUnlimit, 0);
    EXPECT_FALSE(ServiceData::noAds);
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(reward->gameObject()->activeSelf());
    EXPECT_FALSE(reward->goRowUnlimitHeart->activeSelf());
    Frames(30);
    // Choosing the offer does not close it; the hide event below comes from the explicit OnHide.
    EXPECT_TRUE(offerRoot->activeSelf());
    offerRoot->GetComponent<AnimationPopup>()->OnHide();
    Frames(30);
    EXPECT_EQ(Events("popup_hide_offer"), 1);
}

TEST_F(PopupShopTest, AnOfferNumberedAsANoAdsPackRemovesAdsToo) {
    OpenEconomy();
    // Pack number 0 falls under the no-ads rule. The offer's own reward is still paid, hence the
    // 70 coins, whereas a no-ads cell on the packs screen pays nothing.
    offer->packId = 0;
    Show(offerRoot);
    offer->OnChooseTapped();
    EXPECT_TRUE(ServiceData::noAds);
    EXPECT_EQ(UserData::coin, 70);
}

}  // namespace
}  // namespace tessel

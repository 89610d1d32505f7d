// The lucky wheel, the packs screen, the offer, the piggy bank and the remove-ads popup driven
// through the in-process driver on the game's own assets and clock: presses by path, operations
// by name, the turn run to its end with "advance", and what the store and the screen show.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "economy/popup_offer.h"
#include "economy/popup_piggy.h"
#include "economy/popup_quest_gift_reward.h"
#include "economy/popup_shop.h"
#include "economy/popup_spin.h"
#include "engine/operations.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/ad_bridge.h"
#include "services/max_manager.h"
#include "shell/home_ui.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

// Each test boots its own game into the home scene and steers it with JSON commands, judging the
// result by stored keys, by the UI tree and, for the wheel, by the component's own fields. The
// usual order is to set keys, call BuildPopups to look up the popup roots, open a popup by its
// operation, and advance the clock before reading the screen. Commands that should work go through
// Send; Try hands back the raw answer so that a test can read a refusal from its "ok" field.
class EconomyFlowTest : public ::testing::Test {
protected:
    // The ad SDK is scripted after Boot, because the bridge is looked up through its static
    // instance and may be null before then. The short advance lets the first home frames run
    // before a test reads the screen.
    EconomyFlowTest() : game(Options()), driver(game) {
        game.Boot(SceneIndex::home);
        if (ADBridge::instance && ADBridge::instance->maxAds) {
            ADBridge::instance->maxAds->sdk()->Script(true);
        }
        Send({{"cmd", "advance"}, {"seconds", 0.2}});
    }
    static GameOptions Options() {
        GameOptions o = testing::InMemoryGameOptions();
        o.seed = 5;
        return o;
    }

    Json Send(const Json& cmd) { return testing::SendOk(driver, cmd); }
    Json Try(const Json& cmd) { return Json::parse(driver.Handle(cmd.dump())); }
    Json Call(const std::string& op, Json args = Json::array()) {
        return Send({{"cmd", "call"}, {"op", op}, {"args", args}});
    }
    // A key that was never stored reads as 0, the same as a stored zero, so an expectation of 0
    // accepts both.
    int GetInt(const std::string& key) {
        Json v = Send({{"cmd", "get"}, {"key", key}})["value"];
        return v.is_null() ? 0 : v.get<int>();
    }
    void SetInt(const std::string& key, int value) {
        Send({{"cmd", "set"}, {"key", key}, {"int", value}});
    }
    void Advance(double seconds) { Send({{"cmd", "advance"}, {"seconds", seconds}}); }
    // The visible element at `path` in the driver's UI tree, or null.
    Json Element(const std::string& path) {
        const Json ui = Send({{"cmd", "ui"}});
        for (const Json& e : ui["elements"]) {
            if (e["path"] == path) return e;
        }
        // Indexing the returned temporary with a key gives null rather than an exception, so
        // comparing the text of a hidden element with "5/5" fails the expectation without ending
        // the test.
        return nullptr;
    }

    // The popups of these features as the home screen hangs them.
    void BuildPopups() {
        // A failed ASSERT leaves only this function. The calling test goes on with whatever
        // pointers were found by then.
        HomeUI* home = HomeUI::instance;
        ASSERT_NE(home, nullptr);
        reward = home->giftReward;
        engine::World& world = game.world();
        spinRoot = world.FindByPath("Canvas/PopupSpin");
        piggyRoot = world.FindByPath("Canvas/PopupPiggyBank");
        offerRoot = world.FindByPath("Canvas/PopupOffer");
        ASSERT_NE(reward, nullptr);
        ASSERT_NE(spinRoot, nullptr);
        ASSERT_NE(piggyRoot, nullptr);
        ASSERT_NE(offerRoot, nullptr);
        ASSERT_NE(home->rectShop->gameObject()->GetComponentInChildren<PopupShop>(true), nullptr);
    }
    // Needs BuildPopups first, since spinRoot is null until then.
    PopupSpin* Spin() { return spinRoot->GetComponent<PopupSpin>(); }

    // Seeds the game's random source so that the wheel's next draw is `index`.
    void SeedDraw(int index) {
        const std::vector<float>& weights = Spin()->percentRewards;
        // Tries seeds 1 to 9999 with the same weighted draw that the wheel's weights feed, and
        // stops at the first seed giving the wanted index.
        for (uint64_t seed = 1; seed < 10000; ++seed) {
            engine::Random::Global().Seed(seed);
            const engine::Random saved = engine::Random::Global();
            const int drawn = Utilities::ChooseRandom(weights);
            // The trial draw has moved the generator on, so its saved state is put back; otherwise
            // the wheel would get the draw after the one tested. For the same reason nothing may
            // draw between this call and the start of the turn.
            engine::Random::Global() = saved;
            if (drawn == index) return;
        }
        FAIL() << "no seed draws " << index;
    }

    // The driver holds on to the game, so the game has to be declared first: members are built in
    // this order and destroyed in reverse.
    Game game;
    Driver driver;
    // Borrowed from the world, never deleted here, and null until BuildPopups runs. The wheel test
    // also uses a null spinRoot to tell that the lookup is still to be done.
    PopupQuestGiftReward* reward = nullptr;
    engine::GameObject* spinRoot = nullptr;
    engine::GameObject* piggyRoot = nullptr;
    engine::GameObject* offerRoot = nullptr;
};

TEST_F(EconomyFlowTest, SevenTicketsShowFiveOfFiveAndATurnLeavesNone) {
    SetInt("keySpinTicket", 7);
    BuildPopups();
    Call("PopupSpin.Show");
    Advance(0.5);
    EXPECT_EQ(Element("Canvas/PopupSpin/Content/TextTicket")["text"], "5/5");
    EXPECT_EQ(Element("Canvas/PopupSpin/Content/ButtonStart")["interactable"], true);
    Send({{"cmd", "press"}, {"path", "Canvas/PopupSpin/Content/ButtonStart"}});
    // The turn takes every ticket and not just the five it costs: 7 goes to 0, not to 2. The count
    // is already down right after the press, long before the wheel stops.
    EXPECT_EQ(GetInt("keySpinTicket"), 0);
    EXPECT_EQ(GetInt("useSpin_keyDataQuestCount"), 1);
    EXPECT_EQ(Element("Canvas/PopupSpin/Content/ButtonStart")["interactable"], false);
    // Longer than a whole turn, which the slice test below bounds at 10.1 seconds.
    Advance(11.0);
    EXPECT_FALSE(Spin()->rotate);
    EXPECT_EQ(Element("Canvas/PopupSpin/Content/TextTicket")["text"], "0/5");
    EXPECT_NE(Element("Canvas/PopupQuestGiftReward/Content/ButtonClose"), nullptr);
}

TEST_F(EconomyFlowTest, FourTicketsLockTheStartButton) {
    SetInt("keySpinTicket", 4);
    BuildPopups();
    Call("PopupSpin.Show");
    Advance(0.5);
    EXPECT_EQ(Element("Canvas/PopupSpin/Content/TextTicket")["text"], "4/5");
    EXPECT_EQ(Element("Canvas/PopupSpin/Content/ButtonStart")["interactable"], false);
    // The start is tried twice, by the button and by the operation behind it, so a refusal does
    // not rest on the button's state alone. All four tickets must remain.
    EXPECT_FALSE(Try({{"cmd", "press"}, {"path", "Canvas/PopupSpin/Content/ButtonStart"}})["ok"]
                     .get<bool>());
    EXPECT_FALSE(
        Try({{"cmd", "call"}, {"op", "PopupSpin.OnStartTapped"}, {"args", Json::array()}})["ok"]
            .get<bool>());
    EXPECT_EQ(GetInt("keySpinTicket"), 4);
}

TEST_F(EconomyFlowTest, TheDrawnSliceStopsAtItsAngleAndPaysItsRecord) {
    struct Case {
        int index;
        float angle;
        std::size_t record;
    };
    // The drawn index is not the number of the paid record: index 7 stops at 0 degrees and pays
    // record 0, and index 0 stops at 45 degrees and pays record 1.
    for (const Case c : {Case{7, 0.0f, 0}, Case{0, 45.0f, 1}}) {
        SCOPED_TRACE("drawn index " + std::to_string(c.index));
        SetInt("keySpinTicket", 5);
        if (!spinRoot) BuildPopups();
        Call("PopupSpin.Show");
        Advance(0.5);
        // A copy taken before the turn, so the sums below compare against the record as it stood
        // when the wheel was opened.
        const DataModelReward paid = Spin()->dataModelRewards.at(c.record);
        SetInt("keyCoin", 7);
        SetInt("keyBoosterHammer", 2);
        SetInt("keyBoosterSwap", 3);
        const int coins = GetInt("keyCoin"), hammers = GetInt("keyBoosterHammer"),
                  swaps = GetInt("keyBoosterSwap");
        // Seeded last, after the popup's frames and the key changes, so that the wheel makes the
        // next draw.
        SeedDraw(c.index);
        const double startedAt = game.world().time().time;
        Call("PopupSpin.OnStartTapped");
        double endedAt = 0.0;
        // At most 15 seconds in steps of 0.1, so the measured end can lie up to one step after the
        // real one. If the wheel never stops, endedAt stays 0 and the assertion after the loop
        // ends the test.
        for (int i = 0; i < 150 && Spin()->rotate; ++i) {
            Advance(0.1);
            if (!Spin()->rotate) endedAt = game.world().time().time;
        }
        ASSERT_FALSE(Spin()->rotate);
        const double turn = endedAt - startedAt;
        EXPECT_GT(turn, 9.0);
        EXPECT_LT(turn, 10.1);
        RecordProperty("turn_frames_slice_" + std::to_string(Spin()->rewardId),
                       Spin()->lastTurnFrames);
        const float a = Spin()->WheelAngle();
        // Takes the shorter way round the circle: a wheel at 359.95 against a target of 0 is
        // 359.95 off one way and 0.05 the other, and passes.
        EXPECT_LE(std::min(std::fabs(a - c.angle), 360.0f - std::fabs(a - c.angle)), 0.11f) << a;
        EXPECT_EQ(GetInt("keyCoin"), coins + paid.coinReward);
        EXPECT_EQ(GetInt("keyBoosterHammer"), hammers + paid.hammerReward);
        EXPECT_EQ(GetInt("keyBoosterSwap"), swaps + paid.swapReward);
        Call("PopupQuestGiftReward.OnCloseTapped");
        Send({{"cmd", "press"}, {"path", "Canvas/PopupQuestGiftReward/Content/ButtonClose"}});
        Call("PopupSpin.OnHideTapped");
        Advance(0.5);
        // The next case opens the wheel again and must find it closed.
        ASSERT_FALSE(spinRoot->activeSelf());
    }
}

TEST_F(EconomyFlowTest, TheStarterPackLocksAfterOneGrant) {
    BuildPopups();
    Send({{"cmd", "press"}, {"path", "Canvas/TabBar/TabShop"}});
    Advance(0.5);
    const int coins = GetInt("keyCoin");
    Call("PopupShop.OnCellTapped", Json::array({1}));
    // The amount is measured, not written down, so the pack's contents can change without breaking
    // the test as long as it pays some coins.
    const int granted = GetInt("keyCoin") - coins;
    EXPECT_GT(granted, 0);
    EXPECT_EQ(GetInt("keyIsStarterPackGranted"), 1);
    EXPECT_FALSE(
        Try({{"cmd", "call"}, {"op", "PopupShop.OnCellTapped"}, {"args", Json::array({1})}})["ok"]
            .get<bool>());
    EXPECT_EQ(GetInt("keyCoin"), coins + granted);
}

TEST_F(EconomyFlowTest, AFullPiggyBankPaysThreeHundredAndOneShortIsLocked) {
    SetInt("keyPiggyGold", 450);
    BuildPopups();
    Call("PopupPiggyBank.Show");
    Advance(0.5);
    EXPECT_EQ(Element("Canvas/PopupPiggyBank/Content/TextProgress")["text"], "300/300");
    const int coins = GetInt("keyCoin");
    Send({{"cmd", "press"}, {"path", "Canvas/PopupPiggyBank/Content/ButtonCollect"}});
    EXPECT_EQ(GetInt("keyCoin"), coins + 300);
    // The 150 above the cap are not carried over: 450 pays 300 and leaves 0.
    EXPECT_EQ(GetInt("keyPiggyGold"), 0);
    EXPECT_FALSE(Try({{"cmd", "call"},
                      {"op", "PopupPiggyBank.OnChooseTapped"},
                      {"args", Json::array()}})["ok"]
                     .get<bool>());
    EXPECT_EQ(GetInt("keyCoin"), coins + 300);

    // Stored while the piggy popup is still open; once the reward popup over it is closed, the
    // text and the button must follow the new value.
    SetInt("keyPiggyGold", 299);
    Advance(0.5);
    Send({{"cmd", "press"}, {"path", "Canvas/PopupQuestGiftReward/Content/ButtonClose"}});
    Advance(0.5);
    EXPECT_EQ(Element("Canvas/PopupPiggyBank/Content/TextProgress")["text"], "299/300");
    EXPECT_EQ(Element("Canvas/PopupPiggyBank/Content/ButtonCollect")["interactable"], false);
}

TEST_F(EconomyFlowTest, TheRemoveAdsPopupFromTheBannerRemovesAdsAndCloses) {
    engine::GameObject* noAds =
        game.world().FindByPath("Canvas/ScreenHolder/ScreenHome/ButtonNoAds");
    ASSERT_NE(noAds, nullptr);
    ASSERT_TRUE(noAds->activeSelf());
    ADBridge::instance->ShowBanner();
    Advance(0.1);
    const std::string close = "GameService/ServiceCanvas/BannerBG/ButtonCloseBanner";
    ASSERT_NE(Element(close), nullptr);
    Send({{"cmd", "press"}, {"path", close}});
    Advance(0.5);
    const std::string popup = "GameService/ServiceCanvas/PopupRemoveAds";
    ASSERT_NE(Element(popup), nullptr);
    // The close button comes late: absent half a second after the popup is opened, present 0.6
    // seconds later.
    EXPECT_EQ(Element(popup + "/Content/ButtonClose"), nullptr);
    Advance(0.6);
    EXPECT_NE(Element(popup + "/Content/ButtonClose"), nullptr);
    Send({{"cmd", "press"}, {"path", popup + "/Content/ButtonRemoveAds"}});
    Advance(0.5);
    EXPECT_EQ(GetInt("keyNoAd"), 1);
    EXPECT_EQ(Element("GameService/ServiceCanvas/BannerBG"), nullptr);
    EXPECT_FALSE(noAds->activeSelf());
    EXPECT_EQ(Element(popup), nullptr);
}

TEST_F(EconomyFlowTest, AnOfferBundleWithUnlimitedTimeGrantsOnlyCoinsAndBoosters) {
    BuildPopups();
    PopupOffer* offer = offerRoot->GetComponent<PopupOffer>();
    // Set before Show. The 40 coins and single boosters must arrive, while the last value, 3600,
    // must leave keyHeartTimeUnlimit at 0.
    offer->dataModelReward = {40, 1, 1, 1, 3600};
    Call("PopupOffer.Show");
    Advance(0.5);
    // Set after the popup is open, so the sums are plain: 5 + 40 = 45 coins and 2 + 1 = 3
    // shuffles.
    SetInt("keyCoin", 5);
    SetInt("keyBoosterShuffle", 2);
    Send({{"cmd", "press"}, {"path", "Canvas/PopupOffer/Content/ButtonGet"}});
    EXPECT_EQ(GetInt("keyCoin"), 45);
    EXPECT_EQ(GetInt("keyBoosterShuffle"), 3);
    EXPECT_EQ(GetInt("keyHeartTimeUnlimit"), 0);
    Advance(0.5);
    EXPECT_TRUE(offerRoot->activeSelf());
}

}  // namespace
}  // namespace tessel

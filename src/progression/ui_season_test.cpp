/*
 * Runs the season pass screen in an engine world and checks what a player would see, be paid and
 * find again at the next start. Each test sets up the key-value store first and then calls Open(),
 * because the screen reads its record, table and keys while it opens. The fixture ties the wall
 * clock to the world's frame time, so stepping frames also moves the season towards its end. Taps
 * travel through pointer routing. Results are read from row objects, UserData, the raw store, the
 * log and the rewards caught by the fixture.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/user_data.h"
#include "engine/assets.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/scroll_view.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "platform/memory_store.h"
#include "platform/temp_dir.h"
#include "progression/season_data.h"
#include "progression/ui_season_data.h"
#include "progression/ui_season_scene.h"

namespace tessel {
namespace {

// The wall clock reads this value until a world runs, so expected end times can be written as
// exact sums such as kNow + 30 * kDay.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int64_t kDay = 86400;

// Tier 1: 100 coins free, a hammer premium; tier 2: two hammers free, chest2 premium; tier 3:
// an hour of unlimited lives free, 10 coins premium; tiers 4 to 15: 10 coins and a swap.
std::string FixtureSeason() {
    // Doubled braces are fmt's escape for literal JSON braces. The second argument is the numeric
    // TyperItem, so item(2, 1) is two hammers and item(3600, 4) is 3600 seconds of unlimited
    // lives.
    auto item = [](int number, int kind) {
        return fmt::format("{{\"number\":{},\"typerItem\":{},\"unlock\":false}}", number, kind);
    };
    // Tier 0 holds zero rewards and fills index 0, so a tier's number is also its index: data[1]
    // is tier 1.
    std::vector<std::string> tiers = {
        fmt::format("{{\"number\":0,\"free\":{},\"premium\":{}}}", item(0, 0), item(0, 0)),
        fmt::format("{{\"number\":1,\"free\":{},\"premium\":{}}}", item(100, 0), item(1, 1)),
        fmt::format("{{\"number\":2,\"free\":{},\"premium\":{}}}", item(2, 1), item(1, 6)),
        fmt::format("{{\"number\":3,\"free\":{},\"premium\":{}}}", item(3600, 4), item(10, 0))};
    // With the four tiers above, this makes 16 in all, numbered 0 to 15. That is far more than fit
    // on the screen, which the recycling test depends on.
    for (int n = 4; n <= 15; ++n) {
        tiers.push_back(fmt::format("{{\"number\":{},\"free\":{},\"premium\":{}}}", n, item(10, 0),
                                    item(1, 2)));
    }
    std::string data;
    for (std::size_t i = 0; i < tiers.size(); ++i) data += (i ? "," : "") + tiers[i];
    std::string icons;
    // One icon for each item kind, in the order of the kind's number, each with its own glyph and
    // size: kind 0 gets f110 at size 80, kind 1 gets f111 at size 81.
    for (int k = 0; k < kTyperItemCount; ++k)
        icons += fmt::format("{}{{\"glyph\":\"f1{:02}\",\"color\":\"#ffcc33\",\"size\":{}}}",
                             k ? "," : "", 10 + k, 80 + k);
    return fmt::format("{{\"data\":{{\"Name\":\"Test\",\"data\":[{}]}},\"icon\":[{}]}}", data,
                       icons);
}

// Owns everything a screen needs and outlives the worlds built on it. The store survives Reopen(),
// which is how a test imitates leaving the game and starting it again.
class SeasonTest : public ::testing::Test {
protected:
    MemoryStore store;
    TempDir dir;
    engine::MemoryLogSink log;
    std::unique_ptr<engine::World> world;
    engine::GameObject* root = nullptr;
    UISeasonData* data = nullptr;
    UISeasonScene* screen = nullptr;
    // The rewards passed to giftReward, one entry per call, so its size shows whether a claim paid
    // once, twice or not at all.
    std::vector<RewardAmounts> shown;
    int hidden = 0;
    // World time at which the screen was built. The clock source subtracts it, so wall time starts
    // from kNow for the new world.
    double clockBase = 0;

    // The season table must be on disk before Open() points the asset root at this directory. The
    // clock source looks at `world` on each call, so it can be installed while there is no world
    // yet.
    void SetUp() override {
        InstallStore(&store);
        std::ofstream(dir.path() / "SeasonData.json") << FixtureSeason();
        engine::WallClock::SetSource(
            [this] { return kNow + (world ? world->time().time - clockBase : 0.0); });
    }
    // The world goes first, so whatever its components do while being destroyed still finds the
    // store and the clock in place.
    void TearDown() override {
        world.reset();
        engine::WallClock::Reset();
        InstallStore(nullptr);
    }

    // Builds the world only when there is none; otherwise it just shows the existing screen again.
    // The root comes back inactive from BuildSeasonPass, which leaves time to attach the callbacks
    // before SetActive(true) runs OnEnable.
    void Open() {
        if (!world) {
            world = std::make_unique<engine::World>();
            world->assets().SetRoot(dir.path());
            engine::ui::InstallPointerRouting(*world);
            engine::GameObject* canvas = engine::ui::CreateCanvas(*world, "Canvas");
            root = BuildSeasonPass(*world, canvas);
            data = root->GetComponent<UISeasonData>();
            screen = root->GetComponent<UISeasonScene>();
            // The second argument, a completion callback, is dropped and never called. Balances
            // that change after a claim therefore cannot be waiting for it.
            data->giftReward = [this](const RewardAmounts& r, std::function<void()>) {
                shown.push_back(r);
            };
            screen->onHidden = [this] { ++hidden; };
            clockBase = world->time().time;
        }
        root->SetActive(true);
        // Lets layout and the entry animation run before rows are looked up or tapped. It is
        // shorter than the one-second tick, so the time text is still the one written on opening.
        Advance(0.4f);
    }
    // Destroying the world discards the in-memory state of the screen, so what shows afterwards
    // has come from the store and the asset file.
    void Reopen() {
        world.reset();
        Open();
    }
    // Steps whole frames until the duration is reached, so a part of a frame counts as a full one.
    // Advance(kFrame) is exactly one step.
    void Advance(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) world->Step(kFrame);
    }
    // Must run before Open() to have an effect on loading. `end` is in Unix seconds and
    // `unlockPass` is the next tier to claim: 3 means tiers 1 and 2 are already passed.
    void StoreRecord(std::int64_t end, int unlockPass) {
        SeasonMasterData r;
        r.timeEnd = {end, 0};
        r.unlockPass = unlockPass;
        UserData::SaveSeasonMasterData(r);
    }
    // Recycled rows stay in viewItemSeasons while hidden and may still hold an old level, hence
    // the active check. Returns null when the tier is scrolled out of view. A pointer kept across
    // a scroll may end up showing another tier.
    ViewItemSeasonScene* Row(int tier) {
        for (ViewItemSeasonScene* v : screen->viewItemSeasons) {
            if (v->level == tier && v->gameObject()->activeInHierarchy()) return v;
        }
        return nullptr;
    }
    // Presses and releases at the centre of the button, after checking that the hit test finds
    // this very button there. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    void Tap(engine::Button* b) {
        ASSERT_TRUE(b);
        const glm::vec2 at =
            b->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect().center();
        ASSERT_EQ(engine::ui::ButtonAt(*world, at), b) << "covered or clipped";
        world->input().Push({engine::PointerEvent::Type::Down, at});
        world->input().Push({engine::PointerEvent::Type::Up, at});
        Advance(kFrame);
    }
    // Matches a part of a single log entry. An entry may span several lines, so a search text can
    // contain a line break.
    bool Logged(const std::string& part) {
        for (const auto& line : log.lines()) {
            if (line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // Reads the premium claim flag straight from the store; an absent flag reads as 0, the same as
    // unclaimed.
    static int Premium(int level) {
        return Store().GetInt(ViewItemSeasonScene::PremiumKey(level), 0);
    }
};

TEST_F(SeasonTest, FirstRunStoresANewThirtyDaySeasonAndTheAuthoredTable) {
    Open();
    auto record = ParseSeasonMasterData(Store().GetString(UserData::SeasonMasterData, ""));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->unlockPass, 1);
    EXPECT_EQ(record->timeEnd.unixSeconds, kNow + 30 * kDay);
    EXPECT_EQ(UserData::summerPassRewardDataStr.Get(),
              DataSeasonToJson(data->m_SoSeasonDefaultData.data));
    EXPECT_EQ(screen->textTime->text, "30d 0h");
    EXPECT_TRUE(Logged("eventname: popup_show_summer_pass"));
}

// Seven lies between the thresholds of tier 1 (4 keys) and tier 2 (8 keys), so one claim is open
// and the next is not.
TEST_F(SeasonTest, WithSevenKeysTierOnePaysAndTierTwoWaitsForEight) {
    UserData::passKey = 7;
    UserData::coin = 0;
    const int hammers = UserData::boosterHammer;
    Open();
    ViewItemSeasonScene* one = Row(1);
    ViewItemSeasonScene* two = Row(2);
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->infoObject->activeSelf());
    EXPECT_FALSE(one->levelObject->activeSelf());
    EXPECT_EQ(one->textKey->text, "4");
    EXPECT_TRUE(one->btnUnlock->IsInteractable());
    EXPECT_FALSE(two->infoObject->activeSelf());
    EXPECT_TRUE(SeasonPassBadgeVisible());

    Tap(one->btnUnlock);
    EXPECT_EQ(data->m_SeasonData.unlockPass, 2);
    EXPECT_EQ(UserData::coin.Get(), 100);
    EXPECT_EQ(UserData::boosterHammer.Get(), hammers + 1);
    ASSERT_EQ(shown.size(), 1u);
    // Tier 1 leaves 4 here, equal to its key threshold and not to its tier number.
    EXPECT_EQ(UserData::lastLevelClaimedSummerPassGift.Get(), 4);
    EXPECT_TRUE(Logged("eventname: summer_pass_unlock_reward\nlevel_name: 1"));
    EXPECT_EQ(Premium(1), 1);
    EXPECT_TRUE(one->goClaimed->activeSelf());
    EXPECT_TRUE(one->goClaimedRight->activeSelf());
    EXPECT_TRUE(one->levelObject->activeSelf());
    // Converting to vec3 drops alpha, so only the colour channels are compared.
    EXPECT_EQ(glm::vec3(one->imgBgLeft->color), glm::vec3(one->activeBgLeft));
    EXPECT_TRUE(two->infoObject->activeSelf());
    EXPECT_EQ(two->textKey->text, "8");
    EXPECT_FALSE(two->btnUnlock->IsInteractable());
    // The claim stuck: the stored record and table say so.
    EXPECT_EQ(ParseSeasonMasterData(Store().GetString(UserData::SeasonMasterData, ""))->unlockPass,
              2);
    EXPECT_TRUE(ParseDataSeason(UserData::summerPassRewardDataStr.Get())->data[1].free.unlock);
    // A second tap at tier 2 with too few keys does nothing; the badge waits for 8 keys.
    two->UnlockPass();
    EXPECT_EQ(data->m_SeasonData.unlockPass, 2);
    EXPECT_FALSE(SeasonPassBadgeVisible());
    // Going from 7 to 8 is enough, which shows that claiming tier 1 did not spend its 4 keys:
    // thresholds count the total earned.
    UserData::passKey = 8;
    EXPECT_TRUE(SeasonPassBadgeVisible());
}

TEST_F(SeasonTest, TwoHammersWithAChestTwoPayOneCombinedReward) {
    StoreRecord(kNow + 10 * kDay, 2);
    UserData::passKey = 8;
    UserData::coin = 5;
    const int hammers = UserData::boosterHammer, swaps = UserData::boosterSwap,
              shuffles = UserData::boosterShuffle;
    Open();
    Tap(Row(2)->btnUnlock);
    ASSERT_EQ(shown.size(), 1u);
    // The free side gives 2 hammers, and the premium chest2 opens into 150 coins, a swap and a
    // shuffle. They arrive as one reward, and the coins go from 5 to 155.
    RewardAmounts expected;
    expected.coinReward = 150;
    expected.hammerReward = 2;
    expected.swapReward = 1;
    expected.shuffleReward = 1;
    EXPECT_EQ(shown[0], expected);
    EXPECT_EQ(UserData::coin.Get(), 155);
    EXPECT_EQ(UserData::boosterHammer.Get(), hammers + 2);
    EXPECT_EQ(UserData::boosterSwap.Get(), swaps + 1);
    EXPECT_EQ(UserData::boosterShuffle.Get(), shuffles + 1);
}

TEST_F(SeasonTest, AnHourOfHeartsExtendsUnlimitedLivesByAnHour) {
    StoreRecord(kNow + 10 * kDay, 3);
    UserData::passKey = 12;
    Open();
    EXPECT_EQ(Row(3)->textLeft->text, "1h");
    Tap(Row(3)->btnUnlock);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].unlimitHeartSecondsReward, 3600);
    EXPECT_EQ(shown[0].coinReward, 10);
    // The stored value is the moment unlimited lives end, not a length of time. The tolerance of 2
    // seconds covers the frames that run before and after the tap.
    EXPECT_NEAR(UserData::heartTimeUnlimit.Get(), kNow + 3600, 2);
}

TEST_F(SeasonTest, EveryKindPaysWhatItShould) {
    struct Case {
        TyperItem kind;
        int number;
        RewardAmounts reward;
    };
    // Reward fields run coins, hammers, swaps, shuffles, heart seconds. The chests carry number 9
    // yet pay fixed contents, so their number does not multiply the reward.
    const Case cases[] = {
        {TyperItem::coin, 70, {70, 0, 0, 0, 0}},      {TyperItem::hammer, 2, {0, 2, 0, 0, 0}},
        {TyperItem::swap, 3, {0, 0, 3, 0, 0}},        {TyperItem::shuffle, 4, {0, 0, 0, 4, 0}},
        {TyperItem::heart, 3600, {0, 0, 0, 0, 3600}}, {TyperItem::chest1, 9, {100, 0, 0, 1, 0}},
        {TyperItem::chest2, 9, {150, 0, 1, 1, 0}},    {TyperItem::chest3, 9, {250, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeasonItemReward({c.number, c.kind, false}), c.reward) << TyperItemName(c.kind);
    }
}

TEST_F(SeasonTest, OpeningAfterTheEndStartsANewSeasonFromZero) {
    // The season ended a minute ago with progress in each place that keeps some: record, keys,
    // last claim, premium flags and table. A new season has to clear them all, or old claims would
    // show up in it.
    StoreRecord(kNow - 60, 3);
    UserData::passKey = 20;
    UserData::lastLevelClaimedSummerPassGift = 8;
    Store().SetInt(ViewItemSeasonScene::PremiumKey(1), 1);
    Store().SetInt(ViewItemSeasonScene::PremiumKey(2), 1);
    DataSeason marked = ParseSoSeason(FixtureSeason())->data;
    marked.data[1].free.unlock = marked.data[1].premium.unlock = true;
    UserData::summerPassRewardDataStr = DataSeasonToJson(marked);
    Open();
    EXPECT_EQ(UserData::passKey.Get(), 0);
    EXPECT_EQ(UserData::lastLevelClaimedSummerPassGift.Get(), 0);
    EXPECT_EQ(data->currentKey, 0);
    EXPECT_EQ(data->textKeyCount->text, "0");
    EXPECT_EQ(data->m_SeasonData.unlockPass, 1);
    EXPECT_EQ(data->m_SeasonData.timeEnd.unixSeconds, kNow + 30 * kDay);
    // Premium flags are separate store entries, one per tier, so replacing the record and the
    // table would not clear them.
    EXPECT_EQ(Premium(1), 0);
    EXPECT_EQ(Premium(2), 0);
    EXPECT_FALSE(data->GetData()[1].free.unlock);
    EXPECT_FALSE(data->GetData()[1].premium.unlock);
    EXPECT_FALSE(Row(1)->goClaimedRight->activeSelf());
    EXPECT_EQ(glm::vec3(Row(1)->imgBgLeft->color), glm::vec3(Row(1)->deactiveBgLeft));
    EXPECT_TRUE(Row(1)->infoObject->activeSelf());
}

TEST_F(SeasonTest, TheOneSecondTickNoticesTheEndWhileTheScreenIsOpen) {
    StoreRecord(kNow + 2, 2);
    UserData::passKey = 9;
    Open();
    EXPECT_EQ(screen->textTime->text, "0m 2s");  // written on opening, then every second
    // About 3.4 seconds have passed since opening, beyond the 2 that were left. The new season has
    // already run for a moment, so its 30 days read as 29d 23h.
    Advance(3.0f);
    EXPECT_EQ(UserData::passKey.Get(), 0);
    EXPECT_EQ(data->m_SeasonData.unlockPass, 1);
    EXPECT_EQ(screen->textTime->text, "29d 23h");
    EXPECT_TRUE(Row(1)->infoObject->activeSelf());
    EXPECT_FALSE(Row(1)->btnUnlock->IsInteractable());
}

TEST_F(SeasonTest, TimeTextForms) {
    // Only the two largest units are shown and the rest is cut off, not rounded: the 17 seconds
    // here vanish. Negative time reads as zero.
    EXPECT_EQ(SeasonTimeText(2 * 86400 + 5 * 3600 + 17), "2d 5h");
    EXPECT_EQ(SeasonTimeText(3 * 3600 + 10 * 60 + 5), "3h 10m");
    EXPECT_EQ(SeasonTimeText(45 * 60 + 30), "45m 30s");
    EXPECT_EQ(SeasonTimeText(-20), "0m 0s");
    // The extra second is used up by the first tick: 11401 - 1 = 11400 seconds, exactly 3h 10m.
    // Without it the text would drop to 3h 9m.
    StoreRecord(kNow + 3 * 3600 + 10 * 60 + 1, 1);
    Open();
    Advance(1.0f);
    EXPECT_EQ(screen->textTime->text, "3h 10m");
}

TEST_F(SeasonTest, TierZeroOnlyReadsZero) {
    // Far more keys than the first tiers need, so the missing claim button comes from the tier
    // being 0 and not from a lack of keys.
    UserData::passKey = 100;
    Open();
    ViewItemSeasonScene* zero = Row(0);
    ASSERT_TRUE(zero);
    EXPECT_FALSE(zero->leftSide->activeSelf());
    EXPECT_FALSE(zero->rightSide->activeSelf());
    EXPECT_FALSE(zero->infoObject->activeSelf());
    EXPECT_EQ(zero->textLevel->text, "0");
    EXPECT_EQ(zero->imgMid->color, zero->activeMid);
}

TEST_F(SeasonTest, OnlyVisibleRowsExistAndTheirSegmentsFollowThemAsTheListScrolls) {
    Open();
    auto* list = screen->list;
    const std::size_t objects = list->RowObjectCount();
    EXPECT_LT(objects, 16u);  // 16 tiers, far fewer rows
    std::set<engine::GameObject*> objectsSeen;
    // Checks the rows as they are now and returns the tiers in view. It also gathers the row
    // objects over the whole test, for the count at the end.
    auto check = [&] {
        std::set<int> levels;
        for (ViewItemSeasonScene* v : screen->viewItemSeasons) {
            objectsSeen.insert(v->gameObject());
            if (!v->gameObject()->activeInHierarchy()) {
                // The segment is parented to linePoint and not to its row, so hiding the row does
                // not hide it; it has to be switched off separately.
                EXPECT_FALSE(v->imgMid->gameObject()->activeSelf());
                continue;
            }
            // insert() reports false for a repeated value, so this fails if two visible rows show
            // the same tier.
            EXPECT_TRUE(levels.insert(v->level).second);
            EXPECT_EQ(v->gameObject()->name(), std::to_string(v->level));
            EXPECT_EQ(v->imgMid->gameObject()->parent(), screen->linePoint);
            const glm::vec2 seg = v->imgMid->rectTransform()->ScreenPivot();
            const glm::vec2 anchor =
                v->pointLine->GetComponent<engine::RectTransform>()->ScreenPivot();
            EXPECT_NEAR(seg.x, anchor.x, 0.01f);
            EXPECT_NEAR(seg.y, anchor.y, 0.01f);
        }
        return levels;
    };
    check();
    // Drag the list up by 900 units through the finger.
    const glm::vec2 at =
        screen->scroll->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect().center();
    world->input().Push({engine::PointerEvent::Type::Down, at});
    Advance(kFrame);
    // Nine moves of 50 pixels make 450 on screen, which is 900 canvas units, or 3.6 rows of 250.
    // That pushes tier 0 out of view and brings tier 7 in.
    for (int i = 1; i <= 9; ++i) {
        world->input().Push({engine::PointerEvent::Type::Move, at + glm::vec2(0, 50.0f * i)});
        Advance(kFrame);
    }
    auto levels = check();
    EXPECT_FALSE(levels.count(0));
    EXPECT_TRUE(levels.count(7));
    world->input().Push({engine::PointerEvent::Type::Up, at + glm::vec2(0, 450)});
    Advance(2.0f);
    check();
    // Equal counts mean the rows seen at the start, during the drag and after it are the same
    // objects, rebound to other tiers. One more than at first is allowed, since a list stopped
    // between rows can show a part of one at both ends.
    EXPECT_EQ(objectsSeen.size(), list->RowObjectCount());
    EXPECT_LE(list->RowObjectCount(), objects + 1);
}

TEST_F(SeasonTest, ClaimedMarksComeBackAtTheNextStart) {
    // Exactly the threshold of tier 1, so this also covers the boundary: 4 keys are enough.
    UserData::passKey = 4;
    Open();
    Tap(Row(1)->btnUnlock);
    Reopen();
    EXPECT_TRUE(data->GetData()[1].free.unlock);
    EXPECT_TRUE(data->GetData()[1].premium.unlock);
    EXPECT_EQ(glm::vec3(Row(1)->imgBgLeft->color), glm::vec3(Row(1)->activeBgLeft));
    EXPECT_EQ(glm::vec3(Row(1)->imgBgRight->color), glm::vec3(Row(1)->activeBgRight));
    EXPECT_EQ(data->m_SeasonData.unlockPass, 2);
}

TEST_F(SeasonTest, ThePremiumButtonPaysAPassedTiersPremiumOnceAndLockedTiersNothing) {
    StoreRecord(kNow + 10 * kDay, 3);  // tiers 1 and 2 passed, their premium flags not set
    UserData::passKey = 8;
    UserData::coin = 0;
    const int hammers = UserData::boosterHammer;
    Open();
    screen->scroll->SetOffset(0.0f);  // the list opens at the next tier, 3
    Advance(kFrame);
    Tap(Row(1)->btnRight);
    ASSERT_EQ(shown.size(), 1u);
    RewardAmounts hammer;
    hammer.hammerReward = 1;
    EXPECT_EQ(shown[0], hammer);  // the free 100 coins are not paid again
    EXPECT_EQ(UserData::boosterHammer.Get(), hammers + 1);
    EXPECT_EQ(UserData::coin.Get(), 0);
    EXPECT_TRUE(Row(1)->goClaimedRight->activeSelf());
    // Called directly, past the button's own state, so the method itself must refuse both a
    // premium already claimed and a tier not yet reached.
    Row(1)->OnClickUnlockPremium();
    Row(4)->OnClickUnlockPremium();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SeasonTest, HidingTheScreenAsksForTheBadgeAndTheFreeButtonDoesNothing) {
    // Enough keys to claim tier 1, so the unchanged coins show that the free button pays nothing
    // even when a claim is open.
    UserData::passKey = 40;
    Open();
    const int coins = UserData::coin;
    Row(1)->btnLeft->Click();
    EXPECT_EQ(UserData::coin.Get(), coins);
    EXPECT_TRUE(shown.empty());
    root->SetActive(false);
    EXPECT_EQ(hidden, 1);
}

TEST_F(SeasonTest, UnusableStoredRecordsAndTablesAreTreatedAsAbsent) {
    const std::string record = [] {
        SeasonMasterData r;
        r.timeEnd = {kNow + 5 * kDay, 0};
        r.unlockPass = 3;
        return SeasonMasterDataToJson(r);
    }();
    struct Case {
        std::string record;
        std::string table;
        const char* logLine;
    };
    // Both tables parse well but differ from the authored one: the first has a tier too many, the
    // second another premium kind at tier 2. Being valid JSON is not enough for a stored table to
    // be kept.
    DataSeason longer = ParseSoSeason(FixtureSeason())->data;
    longer.data.push_back(longer.data.back());
    DataSeason other = ParseSoSeason(FixtureSeason())->data;
    other.data[2].premium.typerItem = TyperItem::coin;
    // The first four cases pair a good record with a bad table. In the next two the end date lies
    // within 30 days, so only unlockPass is out of range; the one after has a fair tier but an end
    // too far ahead.
    const Case cases[] = {
        {record, "{broken", "Stored season table is unusable"},
        {record, DataSeasonToJson(longer), "Stored season table is unusable"},
        {record, DataSeasonToJson(other), "Stored season table is unusable"},
        {record,
         "{\"Name\":\"x\",\"data\":[{\"number\":1,\"free\":{\"number\":1,\"typerItem\":12},"
         "\"premium\":{}}]}",
         "Stored season table is unusable"},
        {"{\"season\":0,\"timeEnd\":\"2027-01-29T14:03:07+01:00\",\"unlockPass\":-4}", "",
         "Stored season record is unusable"},
        {"{\"season\":0,\"timeEnd\":\"2027-01-29T14:03:07+01:00\",\"unlockPass\":99}", "",
         "Stored season record is unusable"},
        {"{\"season\":0,\"timeEnd\":\"2099-01-29T14:03:07+01:00\",\"unlockPass\":2}", "",
         "Stored season record is unusable"},
        {"not json", "", "unreadable"},
    };
    for (const Case& c : cases) {
        // The old world goes before the strings are stored, so nothing it does while closing can
        // overwrite them, and Open() then builds a new one. Clearing the log keeps an earlier
        // case's message from satisfying this one.
        world.reset();
        log.Clear();
        Store().SetString(UserData::SeasonMasterData, c.record);
        UserData::summerPassRewardDataStr = c.table;
        Open();
        EXPECT_TRUE(Logged(c.logLine)) << c.record << " / " << c.table;
        EXPECT_EQ(UserData::summerPassRewardDataStr.Get(),
                  DataSeasonToJson(data->m_SoSeasonDefaultData.data))
            << c.table;
        // These bounds hold for every case, whether it began with a good record or a bad one: a
        // claimable tier of at least 1 and an end no more than a full season away.
        EXPECT_GE(data->m_SeasonData.unlockPass, 1);
        EXPECT_LE(data->m_SeasonData.timeEnd.unixSeconds, kNow + 30 * kDay);
        for (const auto& tier : data->GetData())
            EXPECT_FALSE(tier.free.unlock || tier.premium.unlock);
    }
}

}  // namespace
}  // namespace tessel

/*
 * Builds the home scene and runs its behaviour: shop, home and rank screens under one sliding
 * holder, a tab bar, side buttons with badges, and the popups they open. BuildHomeScene creates
 * the objects from a named layout, in an order that also decides what is drawn over what, and
 * stores pointers to them in HomeUI. The Hang functions then set HomeUI's callbacks for the
 * features that could be built. HomeUI fills counters and badges from UserData in Start, and
 * popups call its refresh methods when something changes. Pointers and callbacks may be empty, so
 * the methods test them before use.
 */
#include "shell/home_ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "boosters/popup_win_streak.h"
#include "data/analytics_event.h"
#include "data/event_name_const.h"
#include "data/remote_config_controller.h"
#include "data/service_data.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "economy/economy_widgets.h"
#include "economy/heart_image.h"
#include "economy/map_buildings_scene.h"
#include "economy/pack_reward.h"
#include "economy/popup_daily.h"
#include "economy/popup_more_coin.h"
#include "economy/popup_offer.h"
#include "economy/popup_piggy.h"
#include "economy/popup_quest_gift_reward.h"
#include "economy/popup_refill_lives.h"
#include "economy/popup_shop.h"
#include "economy/popup_spin.h"
#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/frame_rate.h"
#include "platform/key_value_store.h"
#include "play/popup_setting_controller.h"
#include "progression/popup_quest.h"
#include "progression/popup_rank.h"
#include "progression/quest_manager.h"
#include "progression/reward_amounts.h"
#include "progression/ui_season_data.h"
#include "progression/ui_season_scene.h"
#include "services/ad_bridge.h"
#include "services/internet_checker.h"
#include "services/rate_popup.h"
#include "shell/game_service_controller.h"
#include "ui/animation_popup.h"
#include "ui/popup_builder.h"
#include "ui/scene_index.h"
#include "ui/screen_layout.h"
#include "ui/sound_manager.h"
#include "ui/ui_style.h"

namespace tessel {

// Limits the stored streak to the range the display can show, so neither a negative value nor a
// long streak overruns the text or the bar. With a maximum of 3, a streak of 5 is shown as 3.
int ClampedWinStreak() {
    return std::clamp(static_cast<int>(UserData::winStreakAmount), 0, PopupWinStreak::maxWinAmount);
}

// ---- behaviour ----------------------------------------------------------------------------------

void HomeUI::Awake() {
    instance = this;
    // Makes a method without arguments callable by name. Each closure keeps `this`, which is also
    // the owner under which OnDestroy unregisters them, so none may stay registered after this
    // object goes.
    auto bind = [this](const char* name, void (HomeUI::*fn)()) {
        engine::Operations::Register(name, this, [this, fn](const engine::OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    bind("HomeUI.OnPlayTapped", &HomeUI::OnPlayTapped);
    bind("HomeUI.OnNoAdsTapped", &HomeUI::OnNoAdsTapped);
    bind("HomeUI.OnSpinTapped", &HomeUI::OnSpinTapped);
    bind("HomeUI.OnPiggyTapped", &HomeUI::OnPiggyTapped);
    bind("HomeUI.OnOfferTapped", &HomeUI::OnOfferTapped);
    bind("HomeUI.OnSeasonPassTapped", &HomeUI::OnSeasonPassTapped);
    bind("HomeUI.OnQuestTapped", &HomeUI::OnQuestTapped);
    bind("HomeUI.OnDailyGiftTapped", &HomeUI::OnDailyGiftTapped);
    bind("HomeUI.OnWinStreakTapped", &HomeUI::OnWinStreakTapped);
    bind("HomeUI.OnSettingTapped", &HomeUI::OnSettingTapped);
    bind("HomeUI.RefreshBadges", &HomeUI::RefreshBadges);
    engine::Operations::Register(
        "HomeUI.OnTabTapped", this, [this](const engine::OperationArgs& a) {
            long long index = 0;
            // The range is tested while the value is still a long long; casting first could turn a
            // huge number into a valid tab. An argument that IntArg does not accept gets the same
            // reply.
            if (!engine::Operations::IntArg(a, 0, index) || index < 0 || index > 2) {
                return std::string("give the tab: 0, 1 or 2");
            }
            OnTabTapped(static_cast<int>(index));
            return std::string();
        });
}

void HomeUI::OnDestroy() {
    engine::Operations::Unregister(this);
    // Cleared only if it still points here. When a newer HomeUI has already taken the pointer in
    // its Awake, the teardown of the old one must not erase it.
    if (instance == this) instance = nullptr;
}

void HomeUI::OnEnable() {
    // One listener at a time: listening twice would overwrite noAdsToken_, and the first listener
    // could then no longer be removed.
    if (listening_) return;
    noAdsToken_ = world().events().Listen(EventNameConst::refreshNoAdsUI,
                                          [this] { UpdateViewButtonNoAds(); });
    listening_ = true;
}

void HomeUI::OnDisable() {
    // Pairs with OnEnable through the same flag, so the token is used only while it belongs to an
    // active listener. The closure behind it holds `this` and must not stay on after the object is
    // disabled.
    if (!listening_) return;
    world().events().StopListening(EventNameConst::refreshNoAdsUI, noAdsToken_);
    listening_ = false;
}

void HomeUI::Start() {
    // Has to come before the badges are read. HangDailyFeatures sets this to the daily quest
    // check, and RefreshBadges further down asks the quest manager whether there is something to
    // show.
    if (onHomeCreated) onHomeCreated();
    if (textLevel) textLevel->text = fmt::format("Level {}", static_cast<int>(UserData::level));
    FrameRateSettings::SetVSyncCount(0);
    FrameRateSettings::SetTargetFrameRate(60);
    // Placing the screens needs the canvas size, so it waits for kSetupScreenDelay. A tab tapped
    // before then makes OnTabTapped run SetupScreen itself.
    Invoke("SetupScreen", kSetupScreenDelay, [this] { SetupScreen(); });
    RefreshTicket();
    UpdateViewButtonNoAds();
    RefreshWinStreak();
    CheckSummerPassNoti();
    CheckShowPopupRate();
    RefreshNotiPiggyBank();
    RefreshBadges();
    if (textNotice) {
        // Taking the notice also marks it as shown, so it is asked for only when there is a text
        // line to put it in.
        if (auto notice = TakeSaveProblemNotice()) textNotice->text = *notice;
    }
}

// Gives the store's problem once, then nothing while the static flag stays set. The flag is raised
// only when a problem is returned, so one that first appears on a later visit to the home scene is
// still reported.
std::optional<std::string> TakeSaveProblemNotice() {
    if (HomeUI::saveProblemShowed) return std::nullopt;
    std::optional<std::string> problem = StoreProblem();
    if (!problem) return std::nullopt;
    HomeUI::saveProblemShowed = true;
    return "Progress cannot be saved: " + *problem;
}

// Shows tickets only up to the number a spin needs. If that is 5, then 3 tickets read "3/5" with
// the bar moving to 0.6 and no badge, while 7 tickets read "5/5" with a full bar and the badge on.
void HomeUI::RefreshTicket() {
    const int t = std::clamp(static_cast<int>(UserData::spinTicket), 0, kTicketsForSpin);
    if (textAmountTicketSpin)
        textAmountTicketSpin->text = fmt::format("{0}/{1}", t, kTicketsForSpin);
    if (imageAmountTicketSpin) {
        // A refresh can arrive while the bar is still moving, for example when the spin popup
        // reports a change. Without this, the old and the new tween would both write fillAmount.
        world().tweens().KillTarget(imageAmountTicketSpin);
        engine::DOFillAmount(imageAmountTicketSpin,
                             static_cast<float>(t) / static_cast<float>(kTicketsForSpin),
                             kTicketBarSeconds)
            .SetEase(engine::Ease::Linear);
    }
    // t is already capped, so this holds only when it equals kTicketsForSpin.
    if (goNotiSpin) goNotiSpin->SetActive(t > kTicketsForSpin - 1);
}

void HomeUI::RefreshWinStreak() {
    const int n = ClampedWinStreak();
    const int max = PopupWinStreak::maxWinAmount;
    if (textAmountWinStreak) textAmountWinStreak->text = fmt::format("{}/{}", n, max);
    if (imageAmountWinStreak) {
        // Both values are cast because integer division would leave the bar empty until the streak
        // is complete: 2 of 3 has to give 0.667, not 0.
        imageAmountWinStreak->fillAmount = static_cast<float>(n) / static_cast<float>(max);
    }
}

void HomeUI::RefreshNotiPiggyBank() {
    if (goNotiPig) goNotiPig->SetActive(UserData::piggyGold >= kPiggyGoldForBadge);
}

// Called from Start, after a tap on the button and from the refreshNoAdsUI listener, so the button
// follows ServiceData::noAds without being polled each frame.
void HomeUI::UpdateViewButtonNoAds() {
    if (goButtonNoAds) goButtonNoAds->SetActive(!ServiceData::noAds);
}

void HomeUI::CheckSummerPassNoti() {
    if (!goNotiSummerPass) return;
    // The badge lights when the keys are at least kPassKeysForBadge ahead of the last claimed
    // level. With a threshold of 10 and a last claim at 20, 30 keys light it and 29 do not.
    goNotiSummerPass->SetActive(UserData::passKey >=
                                UserData::lastLevelClaimedSummerPassGift + kPassKeysForBadge);
}

// A callback that was never set counts as "nothing to show". It is tested before the call because
// calling an empty std::function throws.
void HomeUI::RefreshBadges() {
    if (goNotiQuest) goNotiQuest->SetActive(questBadge && questBadge());
    if (goNotiDailyGift) goNotiDailyGift->SetActive(dailyGiftBadge && dailyGiftBadge());
}

// Opens the rating popup at exactly one level past the configured one, so with the fallback of 2
// it opens at level 3 and not at level 4. A submitted rating, or popupRateShowed being set
// already, stops it.
void HomeUI::CheckShowPopupRate() {
    RemoteConfigController* config = CurrentRemoteConfig();
    // There may be no controller, since the service makes it in its Start and not in Awake.
    int levelShowRate = config ? config->levelShowRate : 2;
    if (UserData::isUserRateSubmitted || popupRateShowed || !goPopupRate) return;
    if (GameServiceController::level != levelShowRate + 1) return;
    goPopupRate->SetActive(true);
    popupRateShowed = true;
}

// Puts the shop and rank screens 1.5 canvas widths to either side of home and records where the
// holder must stand to bring each to the middle. At a width of 1080, with home at 0, the shop is
// at -1620 and rank at 1620, so the holder positions for tabs 0, 1 and 2 are 1620, 0 and -1620.
void HomeUI::SetupScreen() {
    auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    // The canvas width is in the same units as anchoredPosition. The width of the screen itself is
    // used only when there is no canvas above this object.
    screenWidth = canvas ? canvas->Size().x : static_cast<float>(world().screen().width);
    if (!rectHome) return;
    const glm::vec2 home = rectHome->anchoredPosition;
    if (rectShop) rectShop->anchoredPosition = {home.x - 1.5f * screenWidth, home.y};
    if (rectRank) rectRank->anchoredPosition = {home.x + 1.5f * screenWidth, home.y};
    listScreenX = {1.5f * screenWidth, 0.0f, -1.5f * screenWidth};
    // A missing screen is kept as a null entry, so that the position in the list remains the tab
    // number.
    listGoScreens = {rectShop ? rectShop->gameObject() : nullptr, rectHome->gameObject(),
                     rectRank ? rectRank->gameObject() : nullptr};
}

// Switches the two tab looks at once, then slides the holder. All the screens are shown during the
// slide, because the one leaving and the one arriving are both in view, and when it ends the ones
// not chosen are switched off. A tap on the current tab, or an index outside 0 to 2, does nothing.
void HomeUI::OnTabTapped(int index) {
    if (index < 0 || index > 2 || index == selectedTab) return;
    // A tap before the layout settled still slides to the right place.
    if (screenWidth <= 0.0f) SetupScreen();
    // selectedTab still names the old tab here. Setting it first would play the "off" look on the
    // tab just tapped.
    if (listTabTabOffAnimations[selectedTab]) listTabTabOffAnimations[selectedTab]();
    selectedTab = index;
    if (listTabTabOnAnimations[index]) listTabTabOnAnimations[index]();
    for (engine::GameObject* screen : listGoScreens) {
        if (screen) screen->SetActive(true);
    }
    if (!rectScreenHolder) return;
    // A slide still running from an earlier tap would keep pulling the holder to its own tab, and
    // its completion would hide the screen chosen now.
    world().tweens().KillTarget(rectScreenHolder);
    engine::DOAnchorPosX(rectScreenHolder, listScreenX[index], kTabSlideSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this, index] {
            for (int i = 0; i < 3; ++i) {
                if (listGoScreens[i]) listGoScreens[i]->SetActive(i == index);
            }
            // Comes after the other screens are switched off, so a listener sees the final state
            // and not the middle of the slide.
            if (onTabShown) onTabShown(index);
        });
}

// The tap is logged before any check, so the event counts taps and not levels started. The order
// is connection, then lives or unlimited-lives time, then the refill popup, with the notice line
// as the last resort when there is no popup. The win-streak popup's play button also ends up here.
void HomeUI::OnPlayTapped() {
    AnalyticsEvent::LogEvent("home_play_tapped", "level_name", GameServiceController::level);
    // Without a connection (when required) the checker shows its own notice.
    if (internetChecker && !internetChecker->IsCheckInternetAvailable()) return;
    // A life is spent only when a level is left or retried without a win, not here.
    if (UserData::heart > 0 || UserData::heartTimeUnlimit != 0) {
        world().LoadScene(SceneIndex::gameplay);
    } else if (HeartImage* hearts = HeartImage::instance; hearts && hearts->goPopupFillHeart) {
        hearts->goPopupFillHeart->SetActive(true);
    } else if (textNotice) {
        textNotice->text = "No lives left. A new life comes every 30 minutes.";
    }
}

// A callback, when set, replaces the ad bridge. HangShopFeatures sets one that grants a pack, so
// the bridge is reached only on a HomeUI without that callback.
void HomeUI::OnNoAdsTapped() {
    AnalyticsEvent::LogEvent("home_noads_tapped");
    if (onNoAdsTapped) {
        onNoAdsTapped();
    } else if (ADBridge* ads = ADBridge::instance) {
        ads->OnRemoveAds();
    }
    // Covers a callback that changes noAds before it returns. A change that comes later has to
    // arrive as a refreshNoAdsUI event.
    UpdateViewButtonNoAds();
}

// This and the piggy, offer, season pass, quest and daily gift handlers below log first and then
// run the callback that a Hang function set. If the feature could not be built, the callback is
// empty and the tap is only logged.
void HomeUI::OnSpinTapped() {
    AnalyticsEvent::LogEvent("home_spin_tapped");
    if (onSpinTapped) onSpinTapped();
}

void HomeUI::OnPiggyTapped() {
    AnalyticsEvent::LogEvent("home_piggy_tapped");
    if (onPiggyTapped) onPiggyTapped();
}

void HomeUI::OnOfferTapped() {
    AnalyticsEvent::LogEvent("home_offer_tapped");
    if (onOfferTapped) onOfferTapped();
}

void HomeUI::OnSeasonPassTapped() {
    AnalyticsEvent::LogEvent("home_season_pass_tapped");
    if (onSeasonPassTapped) onSeasonPassTapped();
}

void HomeUI::OnQuestTapped() {
    AnalyticsEvent::LogEvent("home_quest_tapped");
    if (onQuestTapped) onQuestTapped();
}

void HomeUI::OnDailyGiftTapped() {
    AnalyticsEvent::LogEvent("home_daily_gift_tapped");
    if (onDailyGiftTapped) onDailyGiftTapped();
}

// Opens its popup through a stored pointer instead of a callback and logs no event; the settings
// handler below works the same way.
void HomeUI::OnWinStreakTapped() {
    if (goPopupWinStreak) goPopupWinStreak->SetActive(true);
}

void HomeUI::OnSettingTapped() {
    if (goPopupSetting) goPopupSetting->SetActive(true);
}

// ---- the scene ----------------------------------------------------------------------------------

namespace {

namespace P = popup_builder;
using namespace engine;

constexpr glm::vec2 kCenter{0.5f, 0.5f};

constexpr glm::vec4 kBadgeColor{0.93f, 0.22f, 0.28f, 1.0f};
constexpr glm::vec4 kSideButton{0.20f, 0.16f, 0.42f, 0.92f};
constexpr glm::vec4 kTabBarColor{0.09f, 0.07f, 0.20f, 0.92f};
constexpr glm::vec4 kTabOn{1.0f, 0.78f, 0.25f, 1.0f};
constexpr glm::vec4 kTabOff{0.26f, 0.22f, 0.48f, 1.0f};
constexpr glm::vec4 kStreakColor{1.0f, 0.50f, 0.16f, 1.0f};
constexpr glm::vec4 kGiftColor{0.62f, 0.58f, 0.74f, 1.0f};
constexpr glm::vec4 kSelectedColor{1.0f, 0.62f, 0.20f, 1.0f};
constexpr glm::vec4 kTrackColor{1.0f, 1.0f, 1.0f, 0.16f};
constexpr glm::vec4 kTrackOnCard{0.22f, 0.18f, 0.36f, 0.18f};
// The "on" look grows to this scale and the "off" look shrinks from it, and the tab selected at
// the start is set to it directly, so all three share the one value.
constexpr float kTabSelectedScale = 1.08f;
constexpr float kTabSeconds = 0.15f;

// The places the layout has to supply. Builder looks each one up by name, so a place newly used in
// this scene belongs in this list too. Some names serve several objects: "Badge", "ButtonLabel",
// "TabIcon", "TabLabel", "SideTitle" and "SideNote" are shared.
const std::vector<std::string>& RequiredElements() {
    static const std::vector<std::string> names{"ButtonSetting",
                                                "HeartImage",
                                                "CoinImage",
                                                "Title",
                                                "ButtonDailyGift",
                                                "ButtonQuest",
                                                "ButtonSeasonPass",
                                                "ButtonSpin",
                                                "TicketBar",
                                                "TicketText",
                                                "ButtonPiggy",
                                                "ButtonNoAds",
                                                "ButtonOffer",
                                                "ButtonLabel",
                                                "Badge",
                                                "ButtonWinStreak",
                                                "StreakIcon",
                                                "StreakBar",
                                                "StreakLabel",
                                                "StreakAmount",
                                                "TextLevel",
                                                "ButtonPlay",
                                                "Notice",
                                                "SideTitle",
                                                "SideNote",
                                                "TabBar",
                                                "TabShop",
                                                "TabHome",
                                                "TabRank",
                                                "TabIcon",
                                                "TabLabel",
                                                "StreakPopup",
                                                "StreakPopupInfo",
                                                "StreakStep0",
                                                "StreakStep1",
                                                "StreakStep2",
                                                "StreakStepLabel",
                                                "StreakPopupBar",
                                                "StreakPopupAmount",
                                                "StreakPopupPlay"};
    return names;
}

// The captions the layout has to supply, looked up with TextOf; a key newly used there belongs in
// this list as well.
const std::vector<std::string>& RequiredTexts() {
    static const std::vector<std::string> names{
        "Title",       "Play",       "DailyGift",  "Quest",     "SeasonPass",
        "Spin",        "Piggy",      "NoAds",      "WinStreak", "TabShop",
        "TabHome",     "TabRank",    "ShopTitle",  "RankTitle", "SideNote",
        "StreakTitle", "StreakInfo", "StreakPlay", "NoLives",   "Offer"};
    return names;
}

// Turns named layout places into objects: position, size and font size come from the layout,
// colours and texts from the caller. It holds references only, one of them to a local of
// BuildHomeScene, so callbacks that run after the build must not capture it.
struct Builder {
    World& world;
    const ScreenLayout& layout;

    GameObject* Element(GameObject* parent, const std::string& name,
                        const std::string& place) const {
        // `name` is what the object is called and `place` is the key into the layout. They are
        // separate because several objects can share one place, as the badges do.
        const LayoutElement& e = layout.Element(place);
        return ui::CreateElement(world, name, parent, e.anchor, e.pos, e.size);
    }
    Text* Label(GameObject* parent, const std::string& name, const std::string& place,
                const std::string& text, glm::vec4 color,
                Text::Font font = Text::Font::Bold) const {
        const LayoutElement& e = layout.Element(place);
        return P::AddText(world, parent, name, e.anchor, e.pos, e.size, text, e.font, color, font);
    }
    Text* Glyph(GameObject* parent, const std::string& name, const std::string& place,
                unsigned glyph, glm::vec4 color) const {
        // Works like Label with a single icon-font character as its text, so the place's font
        // value sets the size of the icon.
        const LayoutElement& e = layout.Element(place);
        Text* t = P::AddText(world, parent, name, e.anchor, e.pos, e.size, ui_style::Icon(glyph),
                             e.font, color, Text::Font::Icons);
        return t;
    }
    // A bar: a dark track and a filled image over it; returns the fill.
    Image* Bar(GameObject* parent, const std::string& name, const std::string& place,
               glm::vec4 fillColor, glm::vec4 trackColor = kTrackColor) const {
        GameObject* track = Element(parent, name, place);
        // Half the height gives fully rounded ends: a bar 40 units high gets a radius of 20.
        const float radius = layout.Element(place).size.y / 2.0f;
        // Neither the track nor the fill takes taps. A bar can lie on a button, as the ticket bar
        // does on the spin button, and would otherwise catch the taps meant for it.
        ui_style::Panel(track, trackColor, radius)->raycastTarget = false;
        GameObject* fill = world.CreateObject("Fill", track);
        fill->AddComponent<RectTransform>()->Stretch();
        Image* image = ui_style::Panel(fill, fillColor, radius);
        // The fill stretches over the whole track and is cut off by fillAmount, so callers change
        // that one number and never the size. It starts at 0, which reads as empty until a refresh
        // sets it.
        image->type = Image::Type::Filled;
        image->fillMethod = Image::FillMethod::Horizontal;
        image->fillAmount = 0.0f;
        image->raycastTarget = false;
        return image;
    }
    // A red dot with "!" in the top right corner of `parent`, hidden.
    GameObject* Badge(GameObject* parent, const std::string& name) const {
        GameObject* dot = Element(parent, name, "Badge");
        Image* image = ui_style::Panel(dot, kBadgeColor, layout.Element("Badge").size.y / 2.0f);
        image->outlineWidth = 3.0f;
        image->outlineColor = ui_style::kTextLight;
        image->raycastTarget = false;
        GameObject* mark = world.CreateObject("Text", dot);
        mark->AddComponent<RectTransform>()->Stretch();
        ui_style::Label(mark, "!", layout.Element("Badge").font, ui_style::kTextLight);
        dot->SetActive(false);
        return dot;
    }
    // A round side button with its glyph and a caption under it.
    Button* SideButton(GameObject* parent, const std::string& name, unsigned glyph,
                       glm::vec4 glyphColor, const std::string& caption) const {
        // The object's name is also its layout key here, so renaming a side button means renaming
        // its layout element too.
        const LayoutElement& e = layout.Element(name);
        Button* button =
            ui_style::MakeButton(world, parent, name, e.anchor, e.pos, e.size, kSideButton, "");
        if (auto* face = button->gameObject()->GetComponent<Image>()) {
            face->cornerRadius = e.size.y * 0.3f;
            face->outlineWidth = 5.0f;
            face->outlineColor = {1.0f, 1.0f, 1.0f, 0.35f};
        }
        P::AddIcon(world, button->gameObject(), "Icon", kCenter, {0.0f, 8.0f}, e.font, glyph,
                   glyphColor);
        // BuildHomeScene finds this child by the name "Caption" to hide it on the spin button, so
        // the name must stay in step with that search.
        Text* text =
            Label(button->gameObject(), "Caption", "ButtonLabel", caption, ui_style::kTextLight);
        text->outlineColor = {0.0f, 0.0f, 0.0f, 0.55f};
        return button;
    }
};

// Slides the popup over the others it opens from by moving it last.
void OnTop(GameObject* go) {
    if (go) go->SetAsLastSibling();
}

// Builds the popup with one step for each win up to maxWinAmount. goGifts and goSelecteds are
// parallel lists: entry i of both belongs to step i, so the two must grow together.
PopupWinStreak* BuildWinStreakPopup(const Builder& b, GameObject* canvas, HomeUI* home) {
    const ScreenLayout& L = b.layout;
    P::PopupParts p = P::MakePopup(b.world, canvas, "PopupWinStreak", L.Element("StreakPopup").size,
                                   L.TextOf("StreakTitle"), kStreakColor);
    auto* popup = p.root->AddComponent<PopupWinStreak>();
    GameObject* card = p.content;
    b.Label(card, "TextInfo", "StreakPopupInfo", L.TextOf("StreakInfo"), ui_style::kTextDark,
            Text::Font::Regular);
    for (int i = 0; i < PopupWinStreak::maxWinAmount; ++i) {
        // Each step has a place of its own in the layout. The required names stop at StreakStep2,
        // so a maximum above 3 needs further entries there and in the layout.
        const std::string place = fmt::format("StreakStep{}", i);
        GameObject* step = b.Element(card, fmt::format("Step{}", i), place);
        Text* gift = b.Glyph(step, "Gift", place, 0xF06B, kGiftColor);
        // Glyph placed it with the step's own anchor and offset, which are meant for the card.
        // Inside the step that offset would apply a second time, so the gift is moved to the
        // step's centre.
        gift->rectTransform()->anchoredPosition = {0.0f, 0.0f};
        gift->rectTransform()->SetAnchor(kCenter);
        // Made after the gift in the same step, so it lies over the gift when it is switched on.
        // It borrows the step's place for its size and is then centred in the same way.
        GameObject* selected = b.Element(step, "Selected", place);
        selected->GetComponent<RectTransform>()->anchoredPosition = {0.0f, 0.0f};
        selected->GetComponent<RectTransform>()->SetAnchor(kCenter);
        Image* ring = ui_style::Panel(selected, kSelectedColor, L.Element(place).size.x / 2.0f);
        ring->raycastTarget = false;
        P::AddIcon(b.world, selected, "Icon", kCenter, {0.0f, 0.0f}, L.Element(place).font * 0.8f,
                   0xF005, ui_style::kTextLight);
        selected->SetActive(false);
        b.Label(step, "Label", "StreakStepLabel", fmt::format("{}", i + 1), ui_style::kTextDark);
        popup->goGifts.push_back(gift->gameObject());
        popup->goSelecteds.push_back(selected);
    }
    popup->imageLevelBar = b.Bar(card, "LevelBar", "StreakPopupBar", kStreakColor, kTrackOnCard);
    popup->textWinAmount =
        b.Label(card, "TextWinAmount", "StreakPopupAmount", "0/3", ui_style::kTextDark);
    const LayoutElement& play = L.Element("StreakPopupPlay");
    Button* playButton =
        P::IconButton(b.world, card, "ButtonPlay", play.anchor, play.pos, play.size,
                      ui_style::kButtonGreen, 0xF04B, L.TextOf("StreakPlay"), play.font);
    playButton->AddListener([popup] { popup->OnPlayTapped(); });
    if (p.close) p.close->AddListener([popup] { popup->OnCloseTapped(); });
    // Play in the popup is passed to HomeUI, so the connection and lives checks apply here as they
    // do to the main play button.
    popup->actionPlay = [home] { home->OnPlayTapped(); };
    return popup;
}

// The tab button of `index`, and its two looks.
void BuildTab(const Builder& b, GameObject* bar, HomeUI* home, int index, const char* place,
              const std::string& caption, unsigned glyph) {
    const LayoutElement& e = b.layout.Element(place);
    Button* tab = ui_style::MakeButton(b.world, bar, place, e.anchor, e.pos, e.size, kTabOff, "");
    GameObject* go = tab->gameObject();
    Image* face = go->GetComponent<Image>();
    // The icon and the label let taps through, so that the whole tab face works as the button.
    b.Glyph(go, "Icon", "TabIcon", glyph, ui_style::kTextLight)->raycastTarget = false;
    b.Label(go, "Label", "TabLabel", caption, ui_style::kTextLight)->raycastTarget = false;
    tab->AddListener([home, index] { home->OnTabTapped(index); });
    // The two looks are stored in HomeUI and run long after `b` is gone, so they keep the world's
    // address and the tab's own objects instead.
    World* world = &b.world;
    home->listTabTabOnAnimations[index] = [world, go, face] {
        // Stopping a running animation leaves the scale somewhere in between. Setting it to 1
        // first makes the growth to 1.08 start from the same size each time.
        world->tweens().KillTarget(go);
        go->SetLocalScale(1.0f);
        if (face) face->color = kTabOn;
        DOScale(go, kTabSelectedScale, kTabSeconds).SetEase(Ease::OutBack);
    };
    home->listTabTabOffAnimations[index] = [world, go, face] {
        // The reverse of the "on" look: it starts from the selected size, so quick switching still
        // ends at scale 1 whatever the interrupted animation had reached.
        world->tweens().KillTarget(go);
        go->SetLocalScale(kTabSelectedScale);
        if (face) face->color = kTabOff;
        DOScale(go, 1.0f, kTabSeconds).SetEase(Ease::Linear);
    };
    // The animations above run only from OnTabTapped, so the tab selected at the start gets its
    // look here, without movement.
    if (index == home->selectedTab) {
        if (face) face->color = kTabOn;
        go->SetLocalScale(kTabSelectedScale);
    }
}

// Makes a side screen with a title and a note to fill it. The feature built into the tab later
// finds these two by the names "Title" and "Note" and switches them off, so the names matter.
RectTransform* SideScreen(const Builder& b, GameObject* holder, const char* name,
                          const std::string& title) {
    GameObject* screen = b.world.CreateObject(name, holder);
    auto* rt = screen->AddComponent<RectTransform>();
    rt->Stretch();
    // Opaque, so the map row behind the home screen shows on the home tab alone.
    ui_style::Background(b.world, screen, ui_style::kSplashTop, ui_style::kSplashBottom);
    Text* t = b.Label(screen, "Title", "SideTitle", title, ui_style::kTextLight);
    t->outlineColor = {0.0f, 0.0f, 0.0f, 0.3f};
    b.Label(screen, "Note", "SideNote", b.layout.TextOf("SideNote"), ui_style::kTextSoft,
            Text::Font::Regular);
    // Until SetupScreen moves it aside, this opaque screen covers the same area as the home
    // screen, so it has to start hidden. OnTabTapped switches it on for the slide.
    screen->SetActive(false);
    return rt;
}

}  // namespace

// Gives callers outside the unnamed namespace the same list that BuildHomeScene loads its layout
// with, so a check of the layout cannot drift from what the scene needs.
const std::vector<std::string>& HomeLayoutElements() {
    return RequiredElements();
}
const std::vector<std::string>& HomeLayoutTexts() {
    return RequiredTexts();
}

namespace {

// The daily quests and the daily gift, with the reward display they pay through. A feature whose
// asset is missing or broken has logged why; its button goes away and nothing else changes.
void HangDailyFeatures(World& world, GameObject* canvas, HomeUI* home, GameObject* giftButton,
                       GameObject* questButton) {
    // Built first, because the quest and gift popups take it as an argument and the shop and
    // progression functions read it from `home`. This function therefore has to run before those
    // two.
    home->giftReward = BuildPopupQuestGiftReward(world, canvas);
    home->onHomeCreated = [&world] { QuestManager::CheckDailyQuest(world); };
    if (GameObject* quests = BuildPopupQuest(world, canvas, home->giftReward)) {
        home->onQuestTapped = [quests] { quests->SetActive(true); };
        home->questBadge = [&world] { return QuestManager::HasQuestNoti(world); };
        // When the popup reports a change, RefreshBadges asks questBadge again, so the dot is
        // right as soon as the popup closes. The gift popup below is connected in the same way.
        quests->GetComponent<PopupQuest>()->actionNotiChanged = [home] { home->RefreshBadges(); };
    } else {
        // With the button hidden, onQuestTapped and questBadge stay empty, which HomeUI treats as
        // no action and no badge.
        questButton->SetActive(false);
    }
    if (GameObject* daily = BuildPopupDailyGift(world, canvas, home->giftReward)) {
        home->onDailyGiftTapped = [daily] { daily->SetActive(true); };
        home->dailyGiftBadge = [&world] { return PopupDaily::HasFreeGift(world); };
        daily->GetComponent<PopupDaily>()->actionNotiChanged = [home] { home->RefreshBadges(); };
    } else {
        giftButton->SetActive(false);
    }
}

constexpr float kRankTopInset = 150.0f;

DataModelReward ToReward(const RewardAmounts& r) {
    // The amounts are matched by position: coins, hammer, swap, shuffle, then seconds of unlimited
    // hearts. Two of them swapped could still compile and would pay the wrong item.
    return {r.coinReward, r.hammerReward, r.swapReward, r.shuffleReward,
            r.unlimitHeartSecondsReward};
}

// The leaderboard fills its tab and the season pass opens from its button; both pay through the
// shared grant and show what was paid in the reward display.
void HangProgressionFeatures(World& world, GameObject* canvas, HomeUI* home,
                             GameObject* passButton) {
    PopupQuestGiftReward* display = home->giftReward;
    // The coin counter is refreshed after the payment, so that it reads the new amount. It is
    // tested first because the counter may not exist.
    auto grant = [](const RewardAmounts& r) {
        ToReward(r).OnReward();
        if (CoinImage::instance) CoinImage::instance->Refresh();
    };
    // Keeps the pointer to the display and passes the close callback on to it, so the display has
    // to live as long as the popups that store this function.
    auto show = [display](const RewardAmounts& r, std::function<void()> onClose) {
        display->Show(ToReward(r), std::move(onClose));
    };
    GameObject* rankTab = home->rectRank->gameObject();
    if (GameObject* rank = BuildPopupRank(world, rankTab)) {
        auto* popup = rank->GetComponent<PopupRank>();
        popup->grantReward = grant;
        popup->showReward = show;
        // Below the top bar's counters; the list ends above the tab bar.
        rank->GetComponent<RectTransform>()->Stretch(0.0f, 0.0f, 0.0f, kRankTopInset);
        // Done only when the leaderboard exists. If it could not be built, the title and note stay
        // as the tab's content.
        for (const char* name : {"Title", "Note"}) {
            if (GameObject* placeholder = rankTab->Find(name)) placeholder->SetActive(false);
        }
    }
    if (GameObject* season = BuildSeasonPass(world, canvas)) {
        auto* data = season->GetComponent<UISeasonData>();
        data->grantReward = grant;
        data->giftReward = show;
        // Keys or claims may have changed while the pass was open, so the badge is worked out
        // again once it is hidden.
        season->GetComponent<UISeasonScene>()->onHidden = [home] { home->CheckSummerPassNoti(); };
        home->onSeasonPassTapped = [season] { season->SetActive(true); };
    } else {
        passButton->SetActive(false);
    }
}

// BuildHomeScene fills this by position. All members have the same pointer type, so a changed
// order would compile and act on the wrong button.
struct ShopButtons {
    GameObject* spin;
    GameObject* piggy;
    GameObject* offer;
};

// The lucky spin, the piggy bank, the offer and the packs tab. As with the daily features, one
// whose asset is broken hides its button (or leaves its tab's title) and changes nothing else.
void HangShopFeatures(World& world, GameObject* canvas, HomeUI* home, ShopButtons buttons) {
    PopupQuestGiftReward* reward = home->giftReward;
    if (GameObject* spin = BuildPopupSpin(world, canvas, reward)) {
        home->onSpinTapped = [spin] { spin->SetActive(true); };
        // The popup reports a changed ticket count, and HomeUI then redraws the bar, the "n/max"
        // text and the badge together.
        spin->GetComponent<PopupSpin>()->actionTicketChanged = [home] { home->RefreshTicket(); };
    } else {
        buttons.spin->SetActive(false);
    }
    GameObject* piggy = BuildPopupPiggyBank(world, canvas, reward);
    home->onPiggyTapped = [piggy] { piggy->SetActive(true); };
    piggy->GetComponent<PopupPiggyBank>()->actionPiggyChanged = [home] {
        home->RefreshNotiPiggyBank();
    };
    if (GameObject* offer = BuildPopupOffer(world, canvas, reward)) {
        home->onOfferTapped = [offer] { offer->SetActive(true); };
    } else {
        buttons.offer->SetActive(false);
    }
    // The no-ads button grants the no-ads pack, pack number 1.
    home->onNoAdsTapped = [] { GrantPackNumber(1); };
    // Needs rectShop, so the side screens must exist before this function is called.
    GameObject* shop = home->rectShop->gameObject();
    if (BuildPopupShop(world, shop, reward)) {
        // The packs fill the tab; its placeholder title and note give way.
        for (const char* name : {"Title", "Note"}) {
            if (GameObject* placeholder = shop->Find(name)) placeholder->SetActive(false);
        }
    }
}

}  // namespace

// Builds everything in one pass, where the order counts. HomeUI comes first because the listeners
// capture it, the popups come before the counters that open them, and the Hang functions come
// after the screens and buttons they fill. HomeUI's Start runs after the build, when its pointers
// and callbacks are in place.
void BuildHomeScene(World& world) {
    const ScreenLayout layout =
        LoadScreenLayout(world, kHomeLayoutAsset, RequiredElements(), RequiredTexts());
    const Builder b{world, layout};

    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
    canvas->AddComponent<CanvasApplySoundClick>();
    ui_style::Background(world, canvas, ui_style::kSplashTop, ui_style::kSplashBottom);
    auto* home = canvas->AddComponent<HomeUI>();

    // The three screens side by side under one holder that slides.
    GameObject* holder = world.CreateObject("ScreenHolder", canvas);
    home->rectScreenHolder = holder->AddComponent<RectTransform>();
    home->rectScreenHolder->Stretch();
    home->rectShop = SideScreen(b, holder, "ScreenShop", layout.TextOf("ShopTitle"));
    GameObject* main = world.CreateObject("ScreenHome", holder);
    home->rectHome = main->AddComponent<RectTransform>();
    home->rectHome->Stretch();
    home->rectRank = SideScreen(b, holder, "ScreenRank", layout.TextOf("RankTitle"));
    // In tab order: 0 shop, 1 home, 2 rank. SetupScreen stores the same list again once it has
    // placed the screens.
    home->listGoScreens = {home->rectShop->gameObject(), main, home->rectRank->gameObject()};

    Text* title = b.Label(main, "Title", "Title", layout.TextOf("Title"), ui_style::kTextLight);
    title->outlineColor = {0.0f, 0.0f, 0.0f, 0.35f};

    // Left: what waits each day; right: the spin, the piggy bank and the no-ads offer.
    Button* gift = b.SideButton(main, "ButtonDailyGift", 0xF06B, ui_style::kButtonRed,
                                layout.TextOf("DailyGift"));
    gift->AddListener([home] { home->OnDailyGiftTapped(); });
    home->goNotiDailyGift = b.Badge(gift->gameObject(), "NotiDailyGift");
    Button* quest =
        b.SideButton(main, "ButtonQuest", 0xF0AE, ui_style::kButtonGreen, layout.TextOf("Quest"));
    quest->AddListener([home] { home->OnQuestTapped(); });
    home->goNotiQuest = b.Badge(quest->gameObject(), "NotiQuest");
    Button* pass = b.SideButton(main, "ButtonSeasonPass", 0xF145, ui_style::kBarFill,
                                layout.TextOf("SeasonPass"));
    pass->AddListener([home] { home->OnSeasonPassTapped(); });
    home->goNotiSummerPass = b.Badge(pass->gameObject(), "NotiSummerPass");
    Button* offer =
        b.SideButton(main, "ButtonOffer", 0xF06B, ui_style::kButtonOrange, layout.TextOf("Offer"));
    offer->AddListener([home] { home->OnOfferTapped(); });

    Button* spin =
        b.SideButton(main, "ButtonSpin", 0xF1CD, ui_style::kButtonOrange, layout.TextOf("Spin"));
    spin->AddListener([home] { home->OnSpinTapped(); });
    spin->gameObject()->Find("Caption")->SetActive(false);  // the ticket bar sits there instead
    home->imageAmountTicketSpin =
        b.Bar(spin->gameObject(), "TicketBar", "TicketBar", ui_style::kBarFill);
    // The track is found by name because Bar returns the fill. The text becomes a later child than
    // the fill and so is drawn over it.
    home->textAmountTicketSpin = b.Label(spin->gameObject()->Find("TicketBar"), "TextTicket",
                                         "TicketText", "0/5", ui_style::kTextLight);
    home->textAmountTicketSpin->outlineColor = {0.0f, 0.0f, 0.0f, 0.6f};
    home->goNotiSpin = b.Badge(spin->gameObject(), "NotiSpin");
    Button* piggy =
        b.SideButton(main, "ButtonPiggy", 0xF0D6, ui_style::kBarFill, layout.TextOf("Piggy"));
    piggy->AddListener([home] { home->OnPiggyTapped(); });
    home->goNotiPig = b.Badge(piggy->gameObject(), "NotiPig");
    Button* noAds =
        b.SideButton(main, "ButtonNoAds", 0xF05E, ui_style::kButtonRed, layout.TextOf("NoAds"));
    noAds->AddListener([home] { home->OnNoAdsTapped(); });
    home->goButtonNoAds = noAds->gameObject();

    // The win streak, the level and play.
    const LayoutElement& streakPlace = layout.Element("ButtonWinStreak");
    Button* streak =
        ui_style::MakeButton(world, main, "ButtonWinStreak", streakPlace.anchor, streakPlace.pos,
                             streakPlace.size, ui_style::kBarBack, "");
    streak->AddListener([home] { home->OnWinStreakTapped(); });
    if (auto* face = streak->gameObject()->GetComponent<Image>()) {
        face->cornerRadius = streakPlace.size.y / 2.0f;
        face->outlineWidth = 4.0f;
        face->outlineColor = {1.0f, 0.62f, 0.2f, 0.8f};
    }
    b.Glyph(streak->gameObject(), "Icon", "StreakIcon", 0xF06D, kStreakColor);
    b.Label(streak->gameObject(), "Label", "StreakLabel", layout.TextOf("WinStreak"),
            ui_style::kTextLight);
    home->imageAmountWinStreak =
        b.Bar(streak->gameObject(), "StreakBar", "StreakBar", kStreakColor);
    // Start overwrites this text from UserData, as it does the level line and the ticket count.
    home->textAmountWinStreak = b.Label(streak->gameObject(), "TextAmountWinStreak", "StreakAmount",
                                        "0/3", ui_style::kTextLight);

    home->textLevel = b.Label(main, "TextLevel", "TextLevel", "Level 1", ui_style::kTextLight);
    home->textLevel->outlineColor = {0.0f, 0.0f, 0.0f, 0.35f};
    const LayoutElement& playPlace = layout.Element("ButtonPlay");
    Button* play =
        P::IconButton(world, main, "ButtonPlay", playPlace.anchor, playPlace.pos, playPlace.size,
                      ui_style::kButtonGreen, 0xF04B, layout.TextOf("Play"), playPlace.font);
    if (auto* face = play->gameObject()->GetComponent<Image>()) {
        face->outlineWidth = 6.0f;
        face->outlineColor = {1.0f, 1.0f, 1.0f, 0.8f};
        face->shadow = 10.0f;
    }
    play->AddListener([home] { home->OnPlayTapped(); });
    // Empty until there is something to say: Start may write a save problem here, and OnPlayTapped
    // may report that no lives are left.
    home->textNotice =
        b.Label(main, "Notice", "Notice", "", ui_style::kTextSoft, Text::Font::Regular);

    // The tab bar.
    GameObject* bar = b.Element(canvas, "TabBar", "TabBar");
    ui_style::Panel(bar, kTabBarColor, 0.0f);
    bar->GetComponent<RectTransform>()->bleed = true;  // across a wide window, as the backdrop
    // The numbers index listGoScreens, listScreenX and the two animation lists, so they must keep
    // the order shop, home, rank. The more-coins popup also relies on the shop being tab 0.
    BuildTab(b, bar, home, 0, "TabShop", layout.TextOf("TabShop"), 0xF07A);
    BuildTab(b, bar, home, 1, "TabHome", layout.TextOf("TabHome"), 0xF015);
    BuildTab(b, bar, home, 2, "TabRank", layout.TextOf("TabRank"), 0xF091);

    // Popups: each later one lies over the earlier ones.
    PopupWinStreak* streakPopup = BuildWinStreakPopup(b, canvas, home);
    home->goPopupWinStreak = streakPopup->gameObject();
    SettingPopupParts setting = BuildSettingPopup(world, canvas);
    home->goPopupSetting = setting.controller->gameObject();
    // The callback has to close the very popup that is being built, whose AnimationPopup is not
    // known until the builder returns. The shared cell is captured while null and filled right
    // after the call, so a later tap finds the pointer.
    auto moreCoinAnimation = std::make_shared<AnimationPopup*>(nullptr);
    PopupMoreCoin* moreCoin = BuildMoreCoinPopup(world, canvas, [home, moreCoinAnimation] {
        if (*moreCoinAnimation) (*moreCoinAnimation)->OnHide();
        home->OnTabTapped(0);
    });
    *moreCoinAnimation = moreCoin->gameObject()->GetComponent<AnimationPopup>();
    // The refill popup opens the more-coins popup, so that one has to be built first. It would
    // then lie underneath, which is why it is moved to the top afterwards.
    PopupRefillLives* refill = BuildRefillLivesPopup(world, canvas, moreCoin->gameObject());
    OnTop(moreCoin->gameObject());

    // The top bar, made after the popups that it opens but drawn beneath them.
    const LayoutElement& gear = layout.Element("ButtonSetting");
    Button* settings = P::IconButton(world, canvas, "ButtonSetting", gear.anchor, gear.pos,
                                     gear.size, ui_style::kBarBack, 0xF013, "", gear.font);
    settings->AddListener([home] { home->OnSettingTapped(); });
    BuildHeartCounter(world, canvas, layout.Element("HeartImage").anchor,
                      layout.Element("HeartImage").pos, refill->gameObject());
    BuildCoinCounter(world, canvas, layout.Element("CoinImage").anchor,
                     layout.Element("CoinImage").pos, moreCoin->gameObject());
    // Each call moves one object to the very back, so the last name handled ends up lowest. The
    // result from back to front is Background, ScreenHolder, TabBar, ButtonSetting, HeartImage,
    // CoinImage, and then the popups. Reversing the list would put the backdrop over the screens.
    for (const char* name :
         {"CoinImage", "HeartImage", "ButtonSetting", "TabBar", "ScreenHolder", "Background"}) {
        if (GameObject* o = canvas->Find(name)) o->SetAsFirstSibling();
    }

    HangDailyFeatures(world, canvas, home, gift->gameObject(), quest->gameObject());
    // The three buttons are given in the order in which ShopButtons declares them.
    HangShopFeatures(world, canvas, home,
                     {spin->gameObject(), piggy->gameObject(), offer->gameObject()});
    HangProgressionFeatures(world, canvas, home, pass->gameObject());
    // The reward display lies over every popup that pays through it.
    OnTop(home->giftReward->gameObject());

    home->internetChecker = CreateInternetChecker(world, canvas);
    RatePopup* rate = CreateRatePopup(world, canvas);
    // The popup may be missing; CheckShowPopupRate then returns without marking it as shown.
    home->goPopupRate = rate ? rate->gameObject() : nullptr;

    // The row of buildings behind the home screen, and the upgrade screen that stands in for it
    // while awarded tiles are spent.
    BuildMapBuildings(world, canvas);
    // The building's name, progress and browse buttons belong to the home tab and slide with it.
    if (GameObject* info = canvas->Find("MapInfo")) info->SetParent(main, false);
}

}  // namespace tessel

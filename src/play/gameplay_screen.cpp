#include "play/gameplay_screen.h"

#include <string>

#include "board/goal_process.h"
#include "boosters/booster_button.h"
#include "boosters/popup_win_streak_booster.h"
#include "economy/coin_image.h"
#include "economy/economy_layout.h"
#include "economy/economy_widgets.h"
#include "economy/heart_image.h"
#include "economy/popup_more_coin.h"
#include "economy/popup_refill_lives.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "play/gameplay_layout.h"
#include "play/popup_setting_controller.h"
#include "play/ui_manager.h"
#include "shell/popup_builder.h"
#include "shell/sound_manager.h"
#include "shell/ui_style.h"

namespace tessel {
namespace {

namespace L = gameplay_layout;
namespace E = economy_layout;
namespace P = popup_builder;
using namespace engine;

constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};

Text* Title(World& world, GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
            glm::vec2 size, std::string text, float fontSize) {
    Text* t = P::AddText(world, parent, name, anchor, pos, size, std::move(text), fontSize,
                         L::kTextColor);
    t->outlineColor = L::kTextOutline;
    return t;
}

Text* Body(World& world, GameObject* parent, const char* name, glm::vec2 pos, glm::vec2 size,
           std::string text, float fontSize, Text::Font font = Text::Font::Regular) {
    return P::AddText(world, parent, name, kCenter, pos, size, std::move(text), fontSize,
                      L::kPopupText, font);
}

// Disables hits on a decoration so touches reach the board beneath it.
void PassThrough(GameObject* root) {
    std::vector<Graphic*> graphics;
    root->GetComponentsInChildren(graphics, true);
    for (Graphic* g : graphics) g->raycastTarget = false;
}

GameObject* CoinEffect(World& world, GameObject* canvas, const char* name, glm::vec2 pos) {
    GameObject* fx = ui::CreateElement(world, name, canvas, kCenter, pos, {10.0f, 10.0f});
    auto* effect = fx->AddComponent<ParticleEffect>();
    effect->preset = "coin_fly";
    effect->screenSpace = true;
    effect->color = E::kCoinColor;
    fx->SetActive(false);
    return fx;
}

// ---- top bar and goal -------------------------------------------------------------------------

GoalProcess* BuildGoal(World& world, GameObject* canvas, UIManager* ui) {
    ui->textLevelMain = Title(world, canvas, "TextLevel", kTop, L::kLevelTitlePos,
                              L::kLevelTitleSize, "LEVEL 1", L::kLevelTitleFont);
    GameObject* bar = P::AddPanel(world, canvas, "GoalBar", kTop, L::kGoalBarPos, L::kGoalBarSize,
                                  L::kBarColor, L::kGoalBarSize.y / 2.0f)
                          ->gameObject();
    bar->SetLocalScale(L::kGoalBarScale);
    auto* goal = bar->AddComponent<GoalProcess>();
    GameObject* marker = P::AddPanel(world, bar, "Marker", kCenter, {-GoalProcess::xBound, 0.0f},
                                     L::kGoalMarkerSize, L::kMarkerColor, 8.0f)
                             ->gameObject();
    goal->rectTransformValue = marker->GetComponent<RectTransform>();
    goal->textCount = Title(world, canvas, "TextCount", kTop, L::kGoalCountPos, L::kGoalCountSize,
                            "0/0", L::kGoalCountFont);
    PassThrough(bar);
    return goal;
}

// ---- boosters ---------------------------------------------------------------------------------

BoosterButton* BuildBoosterButton(World& world, GameObject* canvas, const char* name, float x,
                                  EnumBoosterType type, unsigned glyph) {
    Button* button = ui_style::MakeButton(world, canvas, name, {0.5f, 0.0f}, {x, L::kBoosterBarY},
                                          L::kBoosterSize, L::kBoosterFace, "");
    GameObject* go = button->gameObject();
    if (auto* face = go->GetComponent<Image>()) {
        face->outlineWidth = 6.0f;
        face->outlineColor = L::kBoosterGlyph;
    }
    P::AddIcon(world, go, "Icon", kCenter, {0.0f, 8.0f}, L::kBoosterIcon, glyph, L::kBoosterGlyph)
        ->raycastTarget = false;
    auto* booster = go->AddComponent<BoosterButton>();
    booster->enumBoosterType = type;
    booster->coinPrice = L::kBoosterPrice;

    Image* count =
        P::AddPanel(world, go, "CountBadge", {1.0f, 1.0f}, {-14.0f, -14.0f},
                    {L::kBoosterBadge, L::kBoosterBadge}, L::kBadgeColor, L::kBoosterBadge / 2.0f);
    count->raycastTarget = false;
    booster->textAmount =
        P::AddText(world, count->gameObject(), "TextAmount", kCenter, {0.0f, 0.0f},
                   {L::kBoosterBadge, L::kBoosterBadge}, "0", 44.0f, L::kTextColor);

    Image* price =
        P::AddPanel(world, go, "PriceBadge", {0.5f, 0.0f}, {0.0f, 0.0f}, L::kPriceBadgeSize,
                    ui_style::kButtonOrange, L::kPriceBadgeSize.y / 2.0f);
    price->raycastTarget = false;
    GameObject* row = ui::CreateElement(world, "PriceRow", price->gameObject(), kCenter,
                                        {0.0f, 0.0f}, L::kPriceBadgeSize);
    P::AddIcon(world, row, "Coin", {0.0f, 0.5f}, {34.0f, 0.0f}, 40.0f, E::kCoinGlyph,
               E::kCoinColor);
    booster->textPrice = P::AddText(world, row, "TextPrice", kCenter, {18.0f, 0.0f},
                                    {110.0f, 60.0f}, "50", 42.0f, L::kTextColor);
    PassThrough(count->gameObject());
    PassThrough(price->gameObject());
    return booster;
}

GameObject* BuildBoosterHint(World& world, GameObject* canvas, UIManager* ui) {
    GameObject* hint = P::AddPanel(world, canvas, "BoosterHint", kTop, L::kHintPos, L::kHintSize,
                                   ui_style::kBarBack, L::kHintSize.y / 2.0f)
                           ->gameObject();
    ui->textBoosterHint = P::AddText(world, hint, "TextHint", kCenter, {-50.0f, 0.0f},
                                     {680.0f, 90.0f}, "", 44.0f, L::kTextColor);
    PassThrough(hint);
    Button* cancel = P::IconButton(world, hint, "ButtonCancel", {1.0f, 0.5f}, {-56.0f, 0.0f},
                                   {88.0f, 88.0f}, ui_style::kButtonRed, 0xF00D, "", 44.0f);
    cancel->AddListener([ui] { ui->OnBoosterHintCancelTapped(); });
    hint->SetActive(false);
    return hint;
}

// ---- popups -----------------------------------------------------------------------------------

GameObject* BuildStartGoalPanel(World& world, GameObject* canvas, UIManager* ui) {
    GameObject* panel = P::AddPanel(world, canvas, "StartGoalPanel", kCenter, {0.0f, 120.0f},
                                    L::kStartPanelSize, L::kPopupColor, 48.0f)
                            ->gameObject();
    ui->textLevelStartGoal = Body(world, panel, "TextLevel", {0.0f, 120.0f}, {640.0f, 90.0f},
                                  "LEVEL 1", 68.0f, Text::Font::Bold);
    Body(world, panel, "TextGoalLabel", {0.0f, 20.0f}, {640.0f, 70.0f}, "Clear tiles to win",
         44.0f);
    P::AddIcon(world, panel, "Tiles", kCenter, {-110.0f, -100.0f}, 84.0f, 0xF1B3, L::kBoosterGlyph);
    ui->textStartGoalHexa = Body(world, panel, "TextGoal", {50.0f, -100.0f}, {300.0f, 100.0f}, "0",
                                 80.0f, Text::Font::Bold);
    PassThrough(panel);
    panel->SetActive(false);
    return panel;
}

GameObject* BuildWinPopup(World& world, GameObject* canvas, UIManager* ui, GoalProcess* goal) {
    P::PopupParts p =
        P::MakePopup(world, canvas, "PopupWin", L::kWinPopupSize, "LEVEL 1", L::kHeaderWin, false);
    ui->textLevelWin = p.title;
    GameObject* card = p.content;
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i - 1) * 170.0f;
        const float y = i == 1 ? 300.0f : 260.0f;
        P::AddIcon(world, card, "Star" + std::to_string(i), kCenter, {x, y},
                   i == 1 ? 150.0f : 120.0f, 0xF005, L::kStarColor);
    }
    Body(world, card, "TextWell", {0.0f, 130.0f}, {760.0f, 100.0f}, "Level complete!", 72.0f,
         Text::Font::Bold);
    P::AddIcon(world, card, "Tiles", kCenter, {-90.0f, 20.0f}, 64.0f, 0xF1B3, L::kBoosterGlyph);
    goal->textWinHexa = Body(world, card, "TextGoal", {40.0f, 20.0f}, {260.0f, 90.0f}, "0", 64.0f,
                             Text::Font::Bold);
    P::AddIcon(world, card, "Coin", kCenter, {-90.0f, -90.0f}, 64.0f, E::kCoinGlyph, E::kCoinColor);
    Body(world, card, "TextReward", {40.0f, -90.0f}, {260.0f, 90.0f},
         "+" + std::to_string(UIManager::kWinCoins), 64.0f, Text::Font::Bold);

    Button* x2 = P::IconButton(world, card, "ButtonX2", kCenter, {0.0f, -250.0f}, L::kWideButton,
                               ui_style::kButtonGreen, E::kVideoGlyph,
                               "Claim " + std::to_string(UIManager::kWinCoinsVideo), 62.0f);
    x2->AddListener([ui] { ui->OnWinX2Tapped(); });
    Button* collect = P::IconButton(world, card, "ButtonCollect", kCenter, {0.0f, -410.0f},
                                    L::kNarrowButton, ui_style::kButtonBlue, 0, "Collect", 56.0f);
    collect->AddListener([ui] { ui->OnWinHomeTapped(); });
    return p.root;
}

GameObject* BuildLosePopup(World& world, GameObject* canvas, UIManager* ui, GoalProcess* goal) {
    P::PopupParts p = P::MakePopup(world, canvas, "PopupLose", L::kLosePopupSize, "OUT OF SPACE",
                                   L::kHeaderLose, false);
    GameObject* card = p.content;
    P::AddIcon(world, card, "Sad", kCenter, {0.0f, 340.0f}, 140.0f, 0xF119, L::kHeaderLose);
    Body(world, card, "TextInfo", {0.0f, 220.0f}, {760.0f, 80.0f}, "No free slot is left!", 50.0f);
    Body(world, card, "TextGoalLabel", {-70.0f, 130.0f}, {300.0f, 80.0f}, "Goal", 50.0f);
    goal->textLoseHexa = Body(world, card, "TextGoal", {90.0f, 130.0f}, {260.0f, 80.0f}, "0", 60.0f,
                              Text::Font::Bold);

    Button* ad =
        P::IconButton(world, card, "ButtonReviveAd", kCenter, {0.0f, -10.0f}, L::kWideButton,
                      ui_style::kButtonGreen, E::kVideoGlyph, "Revive", 62.0f);
    ad->AddListener([ui] { ui->OnLoseReviveTapped(); });
    Button* coins = P::IconButton(world, card, "ButtonReviveCoin", kCenter, {0.0f, -180.0f},
                                  L::kWideButton, ui_style::kButtonOrange, E::kCoinGlyph,
                                  "Revive  " + std::to_string(UIManager::kRevivePrice), 62.0f);
    coins->AddListener([ui] { ui->OnReviveCoinTapped(); });
    Button* again =
        P::IconButton(world, card, "ButtonTryAgain", kCenter, {0.0f, -350.0f}, L::kWideButton,
                      ui_style::kButtonBlue, 0xF01E, "Try again", 62.0f);
    again->AddListener([ui] { ui->PopupLoseTryAgainTapped(); });
    Button* leave = P::IconButton(world, card, "ButtonLostIt", kCenter, {0.0f, -490.0f},
                                  L::kNarrowButton, ui_style::kButtonRed, 0xF015, "Give up", 52.0f);
    leave->AddListener([ui] { ui->OnLoseLostItTapped(); });
    return p.root;
}

GameObject* BuildCoinNotEnoughPopup(World& world, GameObject* canvas, GameObject* moreCoin) {
    P::PopupParts p = P::MakePopup(world, canvas, "PopupCoinNotEnough", L::kSmallPopupSize, "OOPS!",
                                   L::kHeaderStreak);
    GameObject* card = p.content;
    P::AddIcon(world, card, "Coin", kCenter, {0.0f, 130.0f}, 150.0f, E::kCoinGlyph, E::kCoinColor);
    Body(world, card, "TextInfo", {0.0f, -10.0f}, {700.0f, 80.0f}, "Not enough coins", 56.0f,
         Text::Font::Bold);
    Button* more =
        P::IconButton(world, card, "ButtonMoreCoin", kCenter, {0.0f, -170.0f}, L::kWideButton,
                      ui_style::kButtonGreen, E::kPlusGlyph, "Get coins", 60.0f);
    AnimationPopup* self = p.animation;
    more->AddListener([self, moreCoin] {
        self->OnHide();
        if (moreCoin) moreCoin->SetActive(true);
    });
    return p.root;
}

GameObject* BuildYouSurePopup(World& world, GameObject* canvas, UIManager* ui) {
    P::PopupParts p = P::MakePopup(world, canvas, "PopupYouSure", L::kSmallPopupSize,
                                   "LEAVE LEVEL?", L::kHeaderLose);
    GameObject* card = p.content;
    P::AddIcon(world, card, "Heart", kCenter, {0.0f, 140.0f}, 120.0f, E::kHeartGlyph,
               E::kHeartColor);
    Body(world, card, "TextInfo", {0.0f, 10.0f}, {720.0f, 130.0f},
         "You will lose a life\nand your win streak.", 46.0f);
    Button* leave = P::IconButton(world, card, "ButtonLeave", kCenter, {-160.0f, -190.0f},
                                  {290.0f, 130.0f}, ui_style::kButtonRed, 0, "Leave", 56.0f);
    leave->AddListener([ui] { ui->OnSettingSureHomeTapped(); });
    Button* stay = P::IconButton(world, card, "ButtonStay", kCenter, {160.0f, -190.0f},
                                 {290.0f, 130.0f}, ui_style::kButtonGreen, 0, "Stay", 56.0f);
    AnimationPopup* self = p.animation;
    stay->AddListener([self] { self->OnHide(); });
    return p.root;
}

Image* SettingRow(World& world, GameObject* card, const char* name, float y, unsigned glyph,
                  const char* label, std::function<void()> onTap) {
    GameObject* row = ui::CreateElement(world, name, card, kCenter, {0.0f, y}, {680.0f, 120.0f});
    P::AddIcon(world, row, "Icon", {0.0f, 0.5f}, {50.0f, 0.0f}, 64.0f, glyph, L::kBoosterGlyph);
    P::AddText(world, row, "Label", {0.0f, 0.5f}, {260.0f, 0.0f}, {300.0f, 90.0f}, label, 52.0f,
               L::kPopupText);
    Button* toggle =
        ui_style::MakeButton(world, row, "ButtonSwitch", {1.0f, 0.5f},
                             {-L::kSwitchSize.x / 2.0f, 0.0f}, L::kSwitchSize, L::kSwitchOn, "");
    P::AddIcon(world, toggle->gameObject(), "Knob", kCenter, {0.0f, 0.0f}, 74.0f, 0xF205,
               L::kTextColor)
        ->raycastTarget = false;
    toggle->AddListener(std::move(onTap));
    return toggle->gameObject()->GetComponent<Image>();
}

GameObject* BuildSettingPopup(World& world, GameObject* canvas, UIManager* ui) {
    P::PopupParts p = P::MakePopup(world, canvas, "PopupSetting", L::kSettingPopupSize, "SETTINGS",
                                   L::kHeaderInfo);
    auto* settings = p.root->AddComponent<PopupSettingController>();
    GameObject* card = p.content;
    settings->imgButtonSound = SettingRow(world, card, "RowSound", 210.0f, 0xF028, "Sound",
                                          [settings] { settings->OnSoundTapped(); });
    settings->imgButtonMusic = SettingRow(world, card, "RowMusic", 70.0f, 0xF001, "Music",
                                          [settings] { settings->OnMusicTapped(); });
    settings->imgButtonVib = SettingRow(world, card, "RowVibration", -70.0f, 0xF10B, "Vibration",
                                        [settings] { settings->OnVibTapped(); });
    Button* home = P::IconButton(world, card, "ButtonHome", kCenter, {0.0f, -260.0f},
                                 L::kWideButton, ui_style::kButtonOrange, 0xF015, "Home", 60.0f);
    AnimationPopup* self = p.animation;
    home->AddListener([self, ui] {
        self->OnHide();
        ui->OnSettingHomeTapped();
    });
    return p.root;
}

GameObject* BuildWinStreakBoosterPopup(World& world, GameObject* canvas, BoosterButton* hammer,
                                       BoosterButton* swap, BoosterButton* shuffle) {
    GameObject* root = world.CreateObject("PopupWinStreakBooster", canvas);
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<CanvasGroup>();
    auto* popup = root->AddComponent<PopupWinStreakBooster>();
    GameObject* dim = world.CreateObject("Background", root);
    dim->AddComponent<RectTransform>()->Stretch();
    ui_style::Panel(dim, ui_style::kDim, 0.0f);
    GameObject* card = P::AddPanel(world, root, "Content", kCenter, {0.0f, 0.0f},
                                   L::kStreakPopupSize, ui_style::kPanel, P::kCardRadius)
                           ->gameObject();
    Image* ribbon = P::AddPanel(world, card, "Header", kTop, {0.0f, 0.0f},
                                {L::kStreakPopupSize.x * 0.78f, 140.0f}, L::kHeaderStreak, 49.0f);
    P::AddText(world, ribbon->gameObject(), "Title", kCenter, {0.0f, 0.0f}, {640.0f, 140.0f},
               "WIN STREAK", 64.0f, L::kTextColor);
    Body(world, card, "TextInfo", {0.0f, 150.0f}, {760.0f, 80.0f}, "Pick a free booster!", 50.0f);

    struct Entry {
        const char* name;
        unsigned glyph;
        void (PopupWinStreakBooster::*tap)();
    };
    const Entry entries[] = {
        {"EntryHammer", L::kHammerGlyph, &PopupWinStreakBooster::OnHammerTapped},
        {"EntrySwap", L::kSwapGlyph, &PopupWinStreakBooster::OnSwapTapped},
        {"EntryShuffle", L::kShuffleGlyph, &PopupWinStreakBooster::OnShuffleTapped}};
    for (int i = 0; i < 3; ++i) {
        const Entry& e = entries[i];
        Button* b = ui_style::MakeButton(world, card, e.name, kCenter,
                                         {static_cast<float>(i - 1) * 250.0f, -60.0f},
                                         L::kStreakEntrySize, L::kBoosterFace, "");
        if (auto* face = b->gameObject()->GetComponent<Image>()) {
            face->outlineWidth = 6.0f;
            face->outlineColor = L::kHeaderStreak;
        }
        P::AddIcon(world, b->gameObject(), "Icon", kCenter, {0.0f, 30.0f}, 96.0f, e.glyph,
                   L::kBoosterGlyph)
            ->raycastTarget = false;
        P::AddText(world, b->gameObject(), "Label", {0.5f, 0.0f}, {0.0f, 45.0f}, {200.0f, 60.0f},
                   "FREE", 44.0f, ui_style::kButtonGreen)
            ->raycastTarget = false;
        auto tap = e.tap;
        b->AddListener([popup, tap] { (popup->*tap)(); });
        popup->goListBoosters.push_back(b->gameObject());
    }
    Button* close =
        P::IconButton(world, card, "ButtonClose", {1.0f, 1.0f}, {-30.0f, -30.0f},
                      {P::kCloseSize, P::kCloseSize}, ui_style::kButtonRed, 0xF00D, "", 56.0f);
    close->AddListener([popup] { popup->OnHideTapped(); });
    popup->boosterHammer = hammer;
    popup->boosterSwap = swap;
    popup->boosterShuffle = shuffle;
    root->SetActive(false);
    return root;
}

}  // namespace

GameplayScreen BuildGameplayScreen(World& world) {
    GameplayScreen screen;
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
    canvas->GetComponent<Canvas>()->referenceResolution = L::kReference;
    canvas->AddComponent<CanvasApplySoundClick>();
    auto* ui = canvas->AddComponent<UIManager>();
    screen.canvas = canvas;
    screen.ui = ui;

    // Goal and title.
    screen.goal = BuildGoal(world, canvas, ui);
    screen.topBarBottom = screen.goal->gameObject()->GetComponent<RectTransform>();

    // Booster bar.
    BoosterButton* hammer = BuildBoosterButton(world, canvas, "BoosterHammer", -L::kBoosterSpacing,
                                               EnumBoosterType::hammer, L::kHammerGlyph);
    BoosterButton* swap = BuildBoosterButton(world, canvas, "BoosterSwap", 0.0f,
                                             EnumBoosterType::swap, L::kSwapGlyph);
    BoosterButton* shuffle = BuildBoosterButton(world, canvas, "BoosterShuffle", L::kBoosterSpacing,
                                                EnumBoosterType::shuffle, L::kShuffleGlyph);
    screen.boosterBar = hammer->gameObject()->GetComponent<RectTransform>();
    hammer->actionStart.AddListener([ui] { ui->OnBoosterHammer(); });
    swap->actionStart.AddListener([ui] { ui->OnBoosterSwap(); });
    shuffle->actionStart.AddListener([ui] { ui->OnBoosterShuffle(); });

    ui->boosterAnimationSequencer = BuildBoosterHint(world, canvas, ui);
    ui->goStartGoalPanel = BuildStartGoalPanel(world, canvas, ui);

    // Popups, above everything else; the first ones lie under the later ones.
    screen.popupWin = BuildWinPopup(world, canvas, ui, screen.goal);
    ui->goPopupLose = BuildLosePopup(world, canvas, ui, screen.goal);
    ui->goFXCoin = CoinEffect(world, canvas, "FXCoin", {0.0f, -400.0f});
    ui->goFXCoinX2 = CoinEffect(world, canvas, "FXCoinX2", {0.0f, -250.0f});
    GameObject* setting = BuildSettingPopup(world, canvas, ui);
    screen.popupWinStreakBooster = BuildWinStreakBoosterPopup(world, canvas, hammer, swap, shuffle);
    PopupRefillLives* refill = nullptr;
    ui->goPopupYouSure = BuildYouSurePopup(world, canvas, ui);
    PopupMoreCoin* moreCoin = BuildMoreCoinPopup(world, canvas);
    ui->goPopupCoinNotEnough = BuildCoinNotEnoughPopup(world, canvas, moreCoin->gameObject());
    refill = BuildRefillLivesPopup(world, canvas, moreCoin->gameObject());
    // The more-coins popup opens from the two above, so it lies over them.
    moreCoin->gameObject()->SetAsLastSibling();
    for (BoosterButton* b : {hammer, swap, shuffle}) {
        GameObject* notEnough = ui->goPopupCoinNotEnough;
        b->actionNotEnoughCoin.AddListener([notEnough] { notEnough->SetActive(true); });
    }

    // Top bar, made last but drawn beneath the popups.
    Button* gear = P::IconButton(world, canvas, "ButtonSetting", {0.0f, 1.0f}, L::kSettingButtonPos,
                                 L::kSettingButtonSize, ui_style::kBarBack, 0xF013, "", 64.0f);
    gear->AddListener([setting] { setting->SetActive(true); });
    BuildHeartCounter(world, canvas, {0.0f, 1.0f}, L::kHeartCounterPos, refill->gameObject());
    BuildCoinCounter(world, canvas, {1.0f, 1.0f}, L::kCoinCounterPos, moreCoin->gameObject());
    for (const char* name : {"ButtonSetting", "HeartImage", "CoinImage"}) {
        if (GameObject* o = canvas->Find(name)) o->SetAsFirstSibling();
    }
    return screen;
}

}  // namespace tessel

/*
 * Builds the gameplay canvas in one pass and wires its widgets to the components that run them.
 * Each builder creates objects under the canvas, stores the texts and objects that change later in
 * UIManager, GoalProcess or the boosters, and connects buttons through lambdas that capture raw
 * pointers. The order of calls matters in two ways. A builder needs the pointers made by earlier
 * ones, so the goal comes before the win and lose popups and the boosters before the streak popup.
 * Sibling order also decides what is drawn on top, which is why some objects are moved at the end.
 */
#include "play/gameplay_screen.h"

#include <algorithm>
#include <string>

#include "board/goal_process.h"
#include "boosters/booster_button.h"
#include "boosters/popup_win_streak_booster.h"
#include "economy/coin_image.h"
#include "economy/economy_layout.h"
#include "economy/economy_widgets.h"
#include "economy/heart_image.h"
#include "economy/popup_more_coin.h"
#include "economy/popup_offer.h"
#include "economy/popup_quest_gift_reward.h"
#include "economy/popup_refill_lives.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "play/gameplay_layout.h"
#include "play/level_guide.h"
#include "play/obstacle_card.h"
#include "play/popup_setting_controller.h"
#include "play/ui_manager.h"
#include "ui/affordable_button.h"
#include "ui/popup_builder.h"
#include "ui/sound_manager.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

namespace L = gameplay_layout;
namespace E = economy_layout;
namespace P = popup_builder;
using namespace engine;

// Anchors are fractions of the parent's rectangle with y growing upwards, so {0.5, 0.0}, used for
// the booster bar, is the middle of the bottom edge.
constexpr glm::vec2 kCenter{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};

// Makes light text with an outline for use straight on the canvas, where no popup card lies behind
// it. The anchor is a parameter because these texts hang from a screen edge, unlike those made by
// Body.
Text* Title(World& world, GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
            glm::vec2 size, std::string text, float fontSize) {
    Text* t = P::AddText(world, parent, name, anchor, pos, size, std::move(text), fontSize,
                         L::kTextColor);
    t->outlineColor = L::kTextOutline;
    return t;
}

// Makes popup text in the dark-card style: anchored to the parent's centre and without setting an
// outline, so positions passed here are offsets from the middle of the card.
Text* Body(World& world, GameObject* parent, const char* name, glm::vec2 pos, glm::vec2 size,
           std::string text, float fontSize, Text::Font font = Text::Font::Regular) {
    return P::AddText(world, parent, name, kCenter, pos, size, std::move(text), fontSize,
                      L::kPopupText, font);
}

// Disables hits on a decoration so touches reach the board beneath it.
void PassThrough(GameObject* root) {
    // Changes just the graphics that exist at the moment of the call, so a decoration must be
    // complete first. A control that should still take taps has to be added afterwards, as
    // BuildBoosterHint does with its cancel button.
    std::vector<Graphic*> graphics;
    root->GetComponentsInChildren(graphics, true);
    for (Graphic* g : graphics) g->raycastTarget = false;
}

// The effect object is left inactive, and the caller hands it to UIManager. The 10 by 10 element
// serves as a position for the particles rather than as a visible shape.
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

// Fills the goal bar up to wherever its marker stands, so the bar and the marker never disagree
// while the marker slides.
class GoalBarFill : public Behaviour {
public:
    RectTransform* marker = nullptr;
    Image* fill = nullptr;
    // Half the width of the fill, in the bar's own units. Zero or less switches the component off,
    // since Amount divides by it.
    float halfWidth = 1.0f;

    // Copies the marker's position into the fill each time it runs. The marker is the single
    // source of truth, so code that moves the goal needs to move only the marker.
    void Update() override {
        if (!marker || !fill || halfWidth <= 0.0f) return;
        fill->fillAmount = Amount();
    }
    // True just when Update would change something. It repeats Update's guards, so a new condition
    // in one belongs in the other too. The exact float comparison settles because Update stores
    // the very value that Amount returns for an unmoved marker.
    bool UpdateWanted() const override {
        return marker && fill && halfWidth > 0.0f && fill->fillAmount != Amount();
    }

private:
    // Maps marker x from [-halfWidth, halfWidth] to [0, 1]. With halfWidth 200, x = -200 gives 0,
    // x = 0 gives 0.5 and x = 100 gives 300 / 400 = 0.75; positions beyond the ends are clamped.
    // Callers must have checked the pointers and halfWidth.
    float Amount() const {
        return std::clamp((marker->anchoredPosition.x + halfWidth) / (2.0f * halfWidth), 0.0f,
                          1.0f);
    }
};

// The level title and the count are children of the canvas, not of the bar, so the bar's scale
// leaves them alone. GoalProcess receives the marker and the count text, while GoalBarFill derives
// the fill from the marker.
GoalProcess* BuildGoal(World& world, GameObject* canvas, UIManager* ui) {
    ui->textLevelMain = Title(world, canvas, "TextLevel", kTop, L::kLevelTitlePos,
                              L::kLevelTitleSize, "LEVEL 1", L::kLevelTitleFont);
    GameObject* bar = P::AddPanel(world, canvas, "GoalBar", kTop, L::kGoalBarPos, L::kGoalBarSize,
                                  L::kBarColor, L::kGoalBarSize.y / 2.0f)
                          ->gameObject();
    // Scales the fill and marker together with the bar. The marker's position and halfWidth are
    // both in the bar's local units, so their ratio is unaffected.
    bar->SetLocalScale(L::kGoalBarScale);
    auto* goal = bar->AddComponent<GoalProcess>();
    // Created before the marker, so the marker is drawn over the fill.
    GameObject* fillObject = world.CreateObject("Fill", bar);
    fillObject->AddComponent<RectTransform>()->Stretch(L::kGoalFillInset, L::kGoalFillInset,
                                                       L::kGoalFillInset, L::kGoalFillInset);
    // The inset is taken off the radius so the fill keeps fully rounded ends. For example, a bar
    // 40 high with an inset of 4 leaves a fill 32 high, and 40 / 2 - 4 = 16 is exactly half of
    // that.
    Image* fill = ui_style::Panel(fillObject, L::kGoalFillColor,
                                  L::kGoalBarSize.y / 2.0f - L::kGoalFillInset);
    // Horizontal filling reveals part of a full-size image instead of resizing it, so a small
    // amount does not squash the rounded end.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    // Starts at the left end of the range that GoalProcess defines, so the position and the limit
    // share one constant.
    Image* knob = P::AddPanel(world, bar, "Marker", kCenter, {-GoalProcess::xBound, 0.0f},
                              L::kGoalMarkerSize, L::kMarkerColor, L::kGoalMarkerSize.y / 2.0f);
    knob->outlineWidth = L::kGoalMarkerOutline;
    knob->outlineColor = L::kMarkerOutline;
    GameObject* marker = knob->gameObject();
    goal->rectTransformValue = marker->GetComponent<RectTransform>();
    auto* filler = bar->AddComponent<GoalBarFill>();
    filler->marker = goal->rectTransformValue;
    filler->fill = fill;
    // The bar's half width less the inset on one side, which is half the width of the stretched
    // fill. It must follow any change to the insets above, or the edge of the fill drifts away
    // from the marker.
    filler->halfWidth = L::kGoalBarSize.x / 2.0f - L::kGoalFillInset;
    goal->textCount = Title(world, canvas, "TextCount", kTop, L::kGoalCountPos, L::kGoalCountSize,
                            "0/0", L::kGoalCountFont);
    PassThrough(bar);
    return goal;
}

// ---- boosters ---------------------------------------------------------------------------------

BoosterButton* BuildBoosterButton(World& world, GameObject* canvas, const char* name, float x,
                                  EnumBoosterType type, unsigned glyph) {
    // Anchored to the bottom edge at a shared height; just x differs between the boosters. The
    // label is empty because an icon and badges are added as children.
    Button* button = ui_style::MakeButton(world, canvas, name, {0.5f, 0.0f}, {x, L::kBoosterBarY},
                                          L::kBoosterSize, L::kBoosterFace, "");
    GameObject* go = button->gameObject();
    if (auto* face = go->GetComponent<Image>()) {
        face->outlineWidth = L::kBoosterOutline;
        face->outlineColor = L::kBoosterGlyph;
    }
    // The icon lies over the button's face, so its own hit testing is switched off to let the tap
    // reach the button.
    P::AddIcon(world, go, "Icon", kCenter, L::kBoosterIconPos, L::kBoosterIcon, glyph,
               L::kBoosterGlyph)
        ->raycastTarget = false;
    auto* booster = go->AddComponent<BoosterButton>();
    // Type and price are set per instance, so one component class serves the three boosters.
    booster->enumBoosterType = type;
    booster->coinPrice = L::kBoosterPrice;

    // A square panel with a radius of half its side, which makes the badge round. It hangs on the
    // top right corner of the button.
    Image* count =
        P::AddPanel(world, go, "CountBadge", {1.0f, 1.0f}, L::kBadgeOffset,
                    {L::kBoosterBadge, L::kBoosterBadge}, L::kBadgeColor, L::kBoosterBadge / 2.0f);
    count->raycastTarget = false;
    booster->textAmount =
        P::AddText(world, count->gameObject(), "TextAmount", kCenter, {0.0f, 0.0f},
                   {L::kBoosterBadge, L::kBoosterBadge}, "0", L::kBadgeFont, L::kTextColor);

    Image* price =
        P::AddPanel(world, go, "PriceBadge", {0.5f, 0.0f}, L::kPriceBadgePos, L::kPriceBadgeSize,
                    ui_style::kButtonOrange, L::kPriceBadgeSize.y / 2.0f);
    price->raycastTarget = false;
    // Coin and number share a row as large as the badge, so both are placed relative to the badge
    // rather than to the button.
    GameObject* row = ui::CreateElement(world, "PriceRow", price->gameObject(), kCenter,
                                        {0.0f, 0.0f}, L::kPriceBadgeSize);
    P::AddCoin(world, row, "Coin", {0.0f, 0.5f}, L::kPriceCoinPos, L::kPriceCoinIcon);
    booster->textPrice = P::AddText(world, row, "TextPrice", kCenter, L::kPriceTextPos,
                                    L::kPriceTextSize, "50", L::kPriceFont, L::kTextColor);
    // Covers the texts and the coin inside the badges as well as the badge panels, so no part of a
    // badge swallows a tap meant for the booster.
    PassThrough(count->gameObject());
    PassThrough(price->gameObject());
    return booster;
}

// Builds the banner that is shown while a booster is in use. UIManager gets the text, the cancel
// button and, through the return value, the banner itself.
GameObject* BuildBoosterHint(World& world, GameObject* canvas, UIManager* ui) {
    GameObject* hint = P::AddPanel(world, canvas, "BoosterHint", kTop, L::kHintPos, L::kHintSize,
                                   L::kHintColor, L::kHintSize.y / 2.0f)
                           ->gameObject();
    ui->textBoosterHint = P::AddText(world, hint, "TextHint", kCenter, L::kHintTextPos,
                                     L::kHintTextSize, "", L::kHintFont, L::kTextColor);
    PassThrough(hint);
    // Added after PassThrough on purpose: the banner lets touches through to the board, while this
    // button still has to catch them.
    Button* cancel = P::IconButton(world, hint, "ButtonCancel", {1.0f, 0.5f}, L::kHintCancelPos,
                                   {L::kHintCancelSize, L::kHintCancelSize}, ui_style::kButtonRed,
                                   0xF00D, "", L::kHintFont);
    cancel->AddListener([ui] { ui->OnBoosterHintCancelTapped(); });
    ui->goBoosterHintCancel = cancel->gameObject();
    hint->SetActive(false);
    return hint;
}

// The whole card is one button, so a tap anywhere on it reaches OnCardTapped. The card starts
// hidden and is handed to the ObstacleCard component.
void BuildObstacleCard(World& world, GameObject* canvas) {
    Button* button = ui_style::MakeButton(world, canvas, "ObstacleCard", kTop, L::kHintPos,
                                          L::kObstacleCardSize, L::kObstacleCardColor, "");
    GameObject* card = button->gameObject();
    if (auto* face = card->GetComponent<Image>()) {
        face->cornerRadius = L::kObstacleCardSize.y / 2.0f;
        face->outlineWidth = L::kBoosterOutline;
        face->outlineColor = L::kHeaderInfo;
    }
    P::AddIcon(world, card, "Icon", {0.0f, 0.5f}, L::kObstacleIconPos, L::kObstacleIcon,
               L::kObstacleGlyph, L::kHeaderInfo)
        ->raycastTarget = false;
    // The component sits on the canvas rather than on the card, so it stays on an active object
    // while the card is switched off.
    auto* explainer = canvas->AddComponent<ObstacleCard>();
    explainer->card = card;
    explainer->textLine = P::AddText(world, card, "TextLine", kCenter, L::kObstacleTextPos,
                                     L::kObstacleTextSize, "", L::kObstacleFont, L::kPopupText);
    explainer->textLine->raycastTarget = false;
    button->AddListener([explainer] { explainer->OnCardTapped(); });
    card->SetActive(false);
}

// ---- popups -----------------------------------------------------------------------------------

GameObject* BuildStartGoalPanel(World& world, GameObject* canvas, UIManager* ui) {
    GameObject* panel = P::AddPanel(world, canvas, "StartGoalPanel", kCenter, L::kStartPanelPos,
                                    L::kStartPanelSize, L::kPopupColor, L::kStartPanelRadius)
                            ->gameObject();
    // UIManager keeps this text and the goal number below; "LEVEL 1" and "0" are just starting
    // values.
    ui->textLevelStartGoal = Body(world, panel, "TextLevel", L::kStartTitlePos, L::kStartTitleSize,
                                  "LEVEL 1", L::kStartTitleFont, Text::Font::Bold);
    Body(world, panel, "TextGoalLabel", L::kStartLabelPos, L::kStartLabelSize, "Clear tiles to win",
         L::kStartLabelFont);
    P::AddIcon(world, panel, "Tiles", kCenter, L::kStartTilesPos, L::kStartTilesIcon, 0xF1B3,
               L::kBoosterGlyph);
    ui->textStartGoalHexa = Body(world, panel, "TextGoal", L::kStartGoalPos, L::kStartGoalSize, "0",
                                 L::kStartGoalFont, Text::Font::Bold);
    // The panel has no controls, so all of it can let touches through, and the call may come last.
    PassThrough(panel);
    panel->SetActive(false);
    return panel;
}

// Takes both UIManager and GoalProcess because the popup has two sources: the level title belongs
// to the first and the cleared-goal number to the second.
GameObject* BuildWinPopup(World& world, GameObject* canvas, UIManager* ui, GoalProcess* goal) {
    P::PopupParts p =
        P::MakePopup(world, canvas, "PopupWin", L::kWinPopupSize, "LEVEL 1", L::kHeaderWin, false);
    // The popup's header doubles as the level label, so UIManager writes to the title that
    // MakePopup created.
    ui->textLevelWin = p.title;
    GameObject* card = p.content;
    // Indices 0, 1 and 2 give x offsets of -spacing, 0 and +spacing. The middle star has its own
    // height and size to form the crown of the row.
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i - 1) * L::kWinStarSpacing;
        const float y = i == 1 ? L::kWinStarTopY : L::kWinStarY;
        P::AddIcon(world, card, "Star" + std::to_string(i), kCenter, {x, y},
                   i == 1 ? L::kWinStarTopSize : L::kWinStarSize, 0xF005, L::kStarColor);
    }
    Body(world, card, "TextWell", L::kWinTextPos, L::kWinTextSize, "Level complete!",
         L::kWinTextFont, Text::Font::Bold);
    P::AddIcon(world, card, "Tiles", kCenter, L::kWinGoalIconPos, L::kWinRowIcon, 0xF1B3,
               L::kBoosterGlyph);
    goal->textWinHexa = Body(world, card, "TextGoal", L::kWinGoalPos, L::kWinRowSize, "0",
                             L::kWinRowFont, Text::Font::Bold);
    P::AddCoin(world, card, "Coin", kCenter, L::kWinRewardIconPos, L::kWinRowIcon);
    // The label is built from UIManager's constant, so the number shown follows a change of the
    // reward. The video button below does the same with its own constant.
    Body(world, card, "TextReward", L::kWinRewardPos, L::kWinRowSize,
         "+" + std::to_string(UIManager::kWinCoins), L::kWinRowFont, Text::Font::Bold);

    Button* x2 = P::IconButton(
        world, card, "ButtonX2", kCenter, L::kWinX2Pos, L::kWideButton, ui_style::kButtonGreen,
        E::kVideoGlyph, "Claim " + std::to_string(UIManager::kWinCoinsVideo), L::kWideButtonFont);
    x2->AddListener([ui] { ui->OnWinX2Tapped(); });
    Button* collect =
        P::IconButton(world, card, "ButtonCollect", kCenter, L::kWinCollectPos, L::kNarrowButton,
                      ui_style::kButtonBlue, 0, "Collect", L::kNarrowButtonFont);
    // Collecting takes the same path as going home; there is no separate handler for collecting.
    collect->AddListener([ui] { ui->OnWinHomeTapped(); });
    return p.root;
}

GameObject* BuildLosePopup(World& world, GameObject* canvas, UIManager* ui, GoalProcess* goal) {
    P::PopupParts p = P::MakePopup(world, canvas, "PopupLose", L::kLosePopupSize, "OUT OF SPACE",
                                   L::kHeaderLose, false);
    if (p.animation) p.animation->backgroundEndAlpha = L::kLoseDimAlpha;
    GameObject* card = p.content;
    // Moves the card from the centre to the bottom edge of the screen. The position refers to the
    // card's centre, hence the added half height: with a bottom gap of 40 and a height of 800, the
    // centre lands at 440 and the lower edge at 40.
    if (auto* rect = card->GetComponent<RectTransform>()) {
        rect->SetAnchor({0.5f, 0.0f});
        rect->anchoredPosition = {0.0f, L::kLoseCardBottom + L::kLosePopupSize.y / 2.0f};
    }
    P::AddIcon(world, card, "Sad", kCenter, L::kLoseIconPos, L::kLoseIcon, 0xF119, L::kHeaderLose);
    Body(world, card, "TextInfo", L::kLoseInfoPos, L::kLoseInfoSize, "No free slot is left!",
         L::kLoseInfoFont);
    Body(world, card, "TextGoalLabel", L::kLoseGoalLabelPos, L::kLoseGoalLabelSize, "Goal",
         L::kLoseInfoFont);
    // GoalProcess holds separate texts for the win and lose popups, so both popups must be built
    // after the goal and given the same instance.
    goal->textLoseHexa = Body(world, card, "TextGoal", L::kLoseGoalPos, L::kLoseGoalSize, "0",
                              L::kLoseGoalFont, Text::Font::Bold);

    Button* ad = P::IconButton(world, card, "ButtonReviveAd", kCenter, L::kLoseReviveAdPos,
                               L::kLoseReviveButton, ui_style::kButtonGreen, E::kVideoGlyph,
                               "Revive", L::kLoseButtonFont);
    ad->AddListener([ui] { ui->OnLoseReviveTapped(); });
    Button* coins = P::PriceButton(world, card, "ButtonReviveCoin", kCenter, L::kLoseReviveCoinPos,
                                   L::kLoseReviveButton, ui_style::kButtonOrange, 0, "Revive",
                                   UIManager::kRevivePrice, L::kLoseButtonFont);
    // Price, face and ready colour repeat what the button was made with. The price comes from the
    // same UIManager constant as the label, so the look and the number cannot drift apart.
    auto* look = coins->gameObject()->AddComponent<AffordableButton>();
    look->price = UIManager::kRevivePrice;
    look->face = coins->gameObject()->GetComponent<Image>();
    look->readyColor = ui_style::kButtonOrange;
    coins->AddListener([ui] { ui->OnReviveCoinTapped(); });
    Button* again = P::IconButton(world, card, "ButtonTryAgain", kCenter, L::kLoseTryAgainPos,
                                  L::kLoseSmallButton, ui_style::kButtonBlue, 0xF01E, "Try again",
                                  L::kLoseSmallFont);
    again->AddListener([ui] { ui->PopupLoseTryAgainTapped(); });
    Button* leave =
        P::IconButton(world, card, "ButtonLostIt", kCenter, L::kLoseLeavePos, L::kLoseSmallButton,
                      ui_style::kButtonRed, 0xF015, "Give up", L::kLoseSmallFont);
    leave->AddListener([ui] { ui->OnLoseLostItTapped(); });
    return p.root;
}

// Takes the more-coins popup as a plain object, so that popup has to exist before this one is
// built.
GameObject* BuildCoinNotEnoughPopup(World& world, GameObject* canvas, GameObject* moreCoin) {
    P::PopupParts p = P::MakePopup(world, canvas, "PopupCoinNotEnough", L::kSmallPopupSize, "OOPS!",
                                   L::kHeaderStreak);
    GameObject* card = p.content;
    P::AddCoin(world, card, "Coin", kCenter, L::kNoCoinIconPos, L::kNoCoinIcon);
    Body(world, card, "TextInfo", L::kNoCoinInfoPos, L::kInfoSize, "Not enough coins",
         L::kNoCoinInfoFont, Text::Font::Bold);
    Button* more =
        P::IconButton(world, card, "ButtonMoreCoin", kCenter, L::kNoCoinButtonPos, L::kWideButton,
                      ui_style::kButtonGreen, E::kPlusGlyph, "Get coins", L::kWideButtonFont);
    AnimationPopup* self = p.animation;
    // Closes this popup before opening the shop, so the two do not stack. A null moreCoin is
    // allowed, and the button then just closes the popup.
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
    P::AddIcon(world, card, "Heart", kCenter, L::kSureIconPos, L::kSureIcon, E::kHeartGlyph,
               E::kHeartColor);
    Body(world, card, "TextInfo", L::kSureInfoPos, L::kSureInfoSize,
         "You will lose a life\nand your win streak.", L::kSureInfoFont);
    Button* leave =
        P::IconButton(world, card, "ButtonLeave", kCenter, L::kSureLeavePos, L::kSureButtonSize,
                      ui_style::kButtonRed, 0, "Leave", L::kNarrowButtonFont);
    // Leaving goes through UIManager, which handles the consequences; staying needs no game logic
    // and just hides the popup.
    leave->AddListener([ui] { ui->OnSettingSureHomeTapped(); });
    Button* stay =
        P::IconButton(world, card, "ButtonStay", kCenter, L::kSureStayPos, L::kSureButtonSize,
                      ui_style::kButtonGreen, 0, "Stay", L::kNarrowButtonFont);
    AnimationPopup* self = p.animation;
    stay->AddListener([self] { self->OnHide(); });
    return p.root;
}

// Extends the shared settings popup with a Home button placed on its card. The button exists just
// on this screen's copy.
GameObject* BuildGameplaySettingPopup(World& world, GameObject* canvas, UIManager* ui) {
    SettingPopupParts p = BuildSettingPopup(world, canvas, true);
    Button* home =
        P::IconButton(world, p.card, "ButtonHome", kCenter, L::kSettingHomePos, L::kWideButton,
                      ui_style::kButtonOrange, 0xF015, "Home", L::kWideButtonFont);
    AnimationPopup* self = p.animation;
    // Settings are hidden first, then UIManager decides what going home means, so a popup it opens
    // does not compete with this one.
    home->AddListener([self, ui] {
        self->OnHide();
        ui->OnSettingHomeTapped();
    });
    return p.controller->gameObject();
}

// The three booster buttons must already exist: the popup keeps pointers to them so that a free
// pick can act on the matching button.
GameObject* BuildWinStreakBoosterPopup(World& world, GameObject* canvas, BoosterButton* hammer,
                                       BoosterButton* swap, BoosterButton* shuffle) {
    P::PopupParts p = P::MakePopup(world, canvas, "PopupWinStreakBooster", L::kStreakPopupSize,
                                   "WIN STREAK", L::kHeaderStreak, true, false);
    GameObject* root = p.root;
    root->AddComponent<CanvasGroup>();
    auto* popup = root->AddComponent<PopupWinStreakBooster>();
    GameObject* card = p.content;
    Body(world, card, "TextInfo", L::kStreakInfoPos, L::kInfoSize, "Pick a free booster!",
         L::kInfoFont);

    // One row per choice. The member function pointer lets a single loop build the entries while
    // each keeps its own handler.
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
        Button* b = ui_style::MakeButton(
            world, card, e.name, kCenter,
            {static_cast<float>(i - 1) * L::kStreakEntrySpacing, L::kStreakEntryY},
            L::kStreakEntrySize, L::kBoosterFace, "");
        if (auto* face = b->gameObject()->GetComponent<Image>()) {
            face->outlineWidth = L::kBoosterOutline;
            face->outlineColor = L::kHeaderStreak;
        }
        P::AddIcon(world, b->gameObject(), "Icon", kCenter, L::kStreakEntryIconPos,
                   L::kStreakEntryIcon, e.glyph, L::kBoosterGlyph)
            ->raycastTarget = false;
        P::AddText(world, b->gameObject(), "Label", {0.5f, 0.0f}, L::kStreakFreePos,
                   L::kStreakFreeSize, "FREE", L::kStreakFreeFont, ui_style::kButtonGreen)
            ->raycastTarget = false;
        // Copied into a local so that the lambda holds the pointer by value. Both entries and e
        // are gone once this function returns, long before a tap can arrive.
        auto tap = e.tap;
        b->AddListener([popup, tap] { (popup->*tap)(); });
        // The list ends up in the order hammer, swap, shuffle, the same as the entries table.
        popup->goListBoosters.push_back(b->gameObject());
    }
    p.close->AddListener([popup] { popup->OnHideTapped(); });
    popup->boosterHammer = hammer;
    popup->boosterSwap = swap;
    popup->boosterShuffle = shuffle;
    root->SetActive(false);
    return root;
}

}  // namespace

// Creates everything under one new canvas and returns the handles other code needs. The returned
// pointers are non-owning; the objects belong to the world. Calling it twice would create a second
// canvas of the same name.
GameplayScreen BuildGameplayScreen(World& world) {
    GameplayScreen screen;
    GameObject* canvas = ui::CreateCanvas(world, "Canvas");
    canvas->GetComponent<Canvas>()->referenceResolution = L::kReference;
    canvas->AddComponent<CanvasApplySoundClick>();
    // Added before the builders run, since they store their texts and objects in it and capture it
    // in their listeners.
    auto* ui = canvas->AddComponent<UIManager>();
    screen.canvas = canvas;
    screen.ui = ui;

    // Goal and title.
    screen.goal = BuildGoal(world, canvas, ui);
    // The goal bar is taken as the lower limit of the top area, so the board is framed beneath it.
    screen.topBarBottom = screen.goal->gameObject()->GetComponent<RectTransform>();

    // Booster bar.
    BoosterButton* hammer = BuildBoosterButton(world, canvas, "BoosterHammer", -L::kBoosterSpacing,
                                               EnumBoosterType::hammer, L::kHammerGlyph);
    BoosterButton* swap = BuildBoosterButton(world, canvas, "BoosterSwap", 0.0f,
                                             EnumBoosterType::swap, L::kSwapGlyph);
    BoosterButton* shuffle = BuildBoosterButton(world, canvas, "BoosterShuffle", L::kBoosterSpacing,
                                                EnumBoosterType::shuffle, L::kShuffleGlyph);
    // The hammer stands for the whole booster bar: the three buttons share one height, anchor and
    // size, so its top edge is the top edge of the row.
    screen.boosterBar = hammer->gameObject()->GetComponent<RectTransform>();
    // Each booster's start signal is forwarded to its own UIManager method, which keeps the button
    // unaware of what the booster does.
    hammer->actionStart.AddListener([ui] { ui->OnBoosterHammer(); });
    swap->actionStart.AddListener([ui] { ui->OnBoosterSwap(); });
    shuffle->actionStart.AddListener([ui] { ui->OnBoosterShuffle(); });

    // Card and hint use the same position under the top edge. The hint is built later, so it lies
    // over the card if both are visible.
    BuildObstacleCard(world, canvas);
    ui->boosterAnimationSequencer = BuildBoosterHint(world, canvas, ui);
    ui->goStartGoalPanel = BuildStartGoalPanel(world, canvas, ui);
    BuildLevelGuide(world, canvas);

    // Popups, above everything else; the first ones lie under the later ones.
    screen.popupWin = BuildWinPopup(world, canvas, ui, screen.goal);
    ui->goPopupLose = BuildLosePopup(world, canvas, ui, screen.goal);
    ui->goFXCoin = CoinEffect(world, canvas, "FXCoin", L::kFXCoinPos);
    ui->goFXCoinX2 = CoinEffect(world, canvas, "FXCoinX2", L::kFXCoinX2Pos);
    GameObject* setting = BuildGameplaySettingPopup(world, canvas, ui);
    screen.popupWinStreakBooster = BuildWinStreakBoosterPopup(world, canvas, hammer, swap, shuffle);
    PopupRefillLives* refill = nullptr;
    ui->goPopupYouSure = BuildYouSurePopup(world, canvas, ui);
    // Built ahead of the popups that open it because they need its object. That would leave it
    // beneath them, so it is moved to the end further down.
    PopupMoreCoin* moreCoin = BuildMoreCoinPopup(world, canvas);
    ui->goPopupCoinNotEnough = BuildCoinNotEnoughPopup(world, canvas, moreCoin->gameObject());
    refill = BuildRefillLivesPopup(world, canvas, moreCoin->gameObject());
    // The offer pays into the screen's own reward display, which comes to the front when shown.
    PopupQuestGiftReward* offerReward = BuildPopupQuestGiftReward(world, canvas);
    GameObject* offer = BuildPopupOffer(world, canvas, offerReward);
    // The more-coins popup opens from the two above, so it lies over them.
    moreCoin->gameObject()->SetAsLastSibling();
    // The three boosters share one not-enough-coins popup. The pointer is copied out of UIManager
    // so that each listener holds the popup itself.
    for (BoosterButton* b : {hammer, swap, shuffle}) {
        GameObject* notEnough = ui->goPopupCoinNotEnough;
        b->actionNotEnoughCoin.AddListener([notEnough] { notEnough->SetActive(true); });
    }

    // Top bar, made last but drawn beneath the popups.
    Button* gear = P::IconButton(world, canvas, "ButtonSetting", {0.0f, 1.0f}, L::kSettingButtonPos,
                                 L::kSettingButtonSize, ui_style::kBarBack, 0xF013, "", 64.0f);
    gear->AddListener([setting] { setting->SetActive(true); });
    // The counters receive the popups to open, refill for hearts and more coins for coins, which
    // is why they can be built just after those popups.
    BuildHeartCounter(world, canvas, {0.0f, 1.0f}, L::kHeartCounterPos, refill->gameObject());
    BuildCoinCounter(world, canvas, {1.0f, 1.0f}, L::kCoinCounterPos, moreCoin->gameObject());
    // The offer button exists just when there is an offer to open, so a null result leaves no dead
    // button behind.
    if (offer) {
        Button* gift =
            P::IconButton(world, canvas, "ButtonOffer", {0.0f, 1.0f}, L::kOfferButtonPos,
                          L::kOfferButtonSize, ui_style::kButtonOrange, 0xF06B, "", 64.0f);
        gift->AddListener([offer] { offer->SetActive(true); });
        gift->gameObject()->SetAsFirstSibling();
    }
    // Each call moves its object to the very front of the list, so the order ends up reversed:
    // coins, hearts, settings, then the offer button if present, and after them the rest. This
    // puts the top bar beneath the popups and leaves the more-coins popup last again. A name that
    // is not found is skipped.
    for (const char* name : {"ButtonSetting", "HeartImage", "CoinImage"}) {
        if (GameObject* o = canvas->Find(name)) o->SetAsFirstSibling();
    }
    return screen;
}

}  // namespace tessel

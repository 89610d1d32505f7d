/*
 * Builds the coin counter, the lives counter and their two popups as element trees, with no scene
 * data behind them. Each builder makes a panel or popup, adds the component that runs it, then
 * hands that component pointers to the texts and objects it has to change later. Buttons call back
 * into the component through captured raw pointers, so the objects must live as long as the
 * buttons that refer to them. Popups are passed into the counters as plain objects, which means a
 * popup has to be built before whatever opens it. Sizes and positions come from `economy_layout`.
 */
#include "economy/economy_widgets.h"

#include "economy/coin_image.h"
#include "economy/economy_layout.h"
#include "economy/heart_image.h"
#include "economy/lives_clock_watch.h"
#include "economy/popup_more_coin.h"
#include "economy/popup_refill_lives.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "ui/affordable_button.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"

namespace tessel {

namespace L = economy_layout;
namespace P = popup_builder;
using namespace engine;

namespace {

// Shared base of both counters, so they keep the same size, backing and outline.
GameObject* CounterPanel(World& world, GameObject* parent, const char* name, glm::vec2 anchor,
                         glm::vec2 position) {
    GameObject* panel = ui::CreateElement(world, name, parent, anchor, position, L::kCounterSize);
    Image* back = ui_style::Panel(panel, ui_style::kBarBack, L::kCounterSize.y / 2.0f);
    back->outlineWidth = 4.0f;
    back->outlineColor = {1.0f, 1.0f, 1.0f, 0.25f};
    return panel;
}

// The offset is half the button plus a margin of 8: 78 / 2 + 8 = 47 to the left of the panel's
// right edge. The listener is left to the caller because the two counters react differently.
Button* PlusButton(World& world, GameObject* panel) {
    return P::IconButton(world, panel, "ButtonAdd", {1.0f, 0.5f},
                         {-L::kPlusSize / 2.0f - 8.0f, 0.0f}, {L::kPlusSize, L::kPlusSize},
                         ui_style::kButtonGreen, L::kPlusGlyph, "", 44.0f);
}

}  // namespace

CoinImage* BuildCoinCounter(World& world, GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                            GameObject* popupMoreCoin) {
    GameObject* panel = CounterPanel(world, parent, "CoinImage", anchor, position);
    auto* counter = panel->AddComponent<CoinImage>();
    P::AddCoin(world, panel, "Icon", {0.0f, 0.5f}, {L::kCounterSize.y / 2.0f, 0.0f},
               L::kCounterIcon);
    // "0" is only the text at construction; `textCoin` is handed over so that the counter can
    // replace it.
    counter->textCoin = P::AddText(world, panel, "TextCoin", {0.5f, 0.5f}, L::kCoinTextPos,
                                   L::kCounterText, "0", L::kCounterFont, ui_style::kTextLight);
    // Without a popup the coin counter gets no "+" at all, unlike the lives counter, which builds
    // its button in either case.
    if (popupMoreCoin) {
        PlusButton(world, panel)->AddListener([popupMoreCoin] { popupMoreCoin->SetActive(true); });
    }
    return counter;
}

HeartImage* BuildHeartCounter(World& world, GameObject* parent, glm::vec2 anchor,
                              glm::vec2 position, GameObject* popupRefillLives) {
    GameObject* panel = CounterPanel(world, parent, "HeartImage", anchor, position);
    auto* counter = panel->AddComponent<HeartImage>();
    panel->AddComponent<LivesClockWatch>()->heart = counter;
    Text* heart = P::AddIcon(world, panel, "Icon", {0.0f, 0.5f}, {L::kCounterSize.y / 2.0f, 0.0f},
                             L::kCounterIcon + 8, L::kHeartGlyph, L::kHeartColor);
    // The number is a child of the heart icon, so it is placed from the icon and moves with it.
    // "5" is the starting text: a counter that starts within an unlimited period returns before
    // UpdateView and keeps showing it, which agrees with the full lives such a grant stores.
    counter->textHeartAmount =
        P::AddText(world, heart->gameObject(), "TextHeartAmount", {0.5f, 0.5f}, L::kHeartCountPos,
                   L::kHeartCountSize, "5", L::kHeartCountFont, ui_style::kTextLight);
    counter->textTime = P::AddText(world, panel, "TextTime", {0.5f, 0.5f}, L::kTimePos,
                                   L::kTimeSize, "Full", L::kTimeFont, ui_style::kTextLight);
    GameObject* unlimit =
        P::AddIcon(world, panel, "HeartUnlimit", {0.0f, 1.0f}, {L::kCounterSize.y * 0.8f, -14.0f},
                   L::kUnlimitIcon, L::kUnlimitGlyph, L::kCoinColor)
            ->gameObject();
    // Hidden until HeartImage::SetupHeartTimer finds an unlimited period still running.
    unlimit->SetActive(false);
    counter->goHeartUnlimit = unlimit;
    Button* plus = PlusButton(world, panel);
    // The tap goes through OnAddTapped instead of opening the popup here, so the check for full
    // lives also holds for taps.
    plus->AddListener([counter] { counter->OnAddTapped(); });
    // The counter needs the button itself, since it hides it at full lives and during unlimited
    // periods.
    counter->goAddButton = plus->gameObject();
    // This may be null; OnAddTapped checks it, and the "+" then does nothing.
    counter->goPopupFillHeart = popupRefillLives;
    return counter;
}

PopupMoreCoin* BuildMoreCoinPopup(World& world, GameObject* canvas, std::function<void()> onShop) {
    P::PopupParts parts = P::MakePopup(world, canvas, "PopupMoreCoin", L::kMoreCoinPopupSize,
                                       "FREE COINS", ui_style::kButtonOrange);
    // The component sits on the popup's root, while the visible pieces below go under the card.
    auto* popup = parts.root->AddComponent<PopupMoreCoin>();
    GameObject* card = parts.content;
    P::AddCoin(world, card, "Coins", {0.5f, 0.5f}, L::kMoreCoinIconPos, L::kMoreCoinIcon);
    // The label is made from the component's own constant, so changing the reward changes the text
    // with it.
    P::AddText(world, card, "TextReward", {0.5f, 0.5f}, L::kMoreCoinRewardPos,
               L::kMoreCoinRewardSize, "+" + std::to_string(PopupMoreCoin::kVideoCoins),
               L::kMoreCoinRewardFont, ui_style::kTextDark);
    P::AddText(world, card, "TextInfo", {0.5f, 0.5f}, L::kMoreCoinInfoPos, L::kInfoSize,
               "Watch a video for free coins", L::kPopupInfoFont, ui_style::kTextDark,
               Text::Font::Regular);
    Button* ad =
        P::IconButton(world, card, "ButtonAd", {0.5f, 0.5f}, L::kMoreCoinAdPos, L::kPopupButton,
                      ui_style::kButtonGreen, L::kVideoGlyph, "Watch", L::kPopupButtonFont);
    ad->AddListener([popup] { popup->OnAdTapped(); });
    // An empty function means the screen has no shop to go to, so the button is left out.
    if (onShop) {
        Button* shop = P::IconButton(world, card, "ButtonShop", {0.5f, 0.5f}, L::kMoreCoinShopPos,
                                     L::kMoreCoinShopSize, ui_style::kButtonBlue, 0xF07A, "Shop",
                                     L::kMoreCoinShopFont);
        // `onShop` is captured by value because the button outlives this call. The popup handles
        // the tap first, and the caller's action runs after it.
        shop->AddListener([popup, onShop] {
            popup->OnShopTapped();
            onShop();
        });
    }
    // The close button is optional in the popup parts, hence the check before a listener is added.
    if (parts.close) parts.close->AddListener([popup] { popup->OnShopHideTapped(); });

    GameObject* fly = world.CreateObject("FxCoinFly", card);
    fly->AddComponent<RectTransform>();
    auto* effect = fly->AddComponent<ParticleEffect>();
    effect->preset = "coin_fly";
    effect->screenSpace = true;
    // The effect is set up completely but left inactive, and the popup receives the object to
    // switch on when it needs it.
    fly->SetActive(false);
    popup->goFxCoinFly = fly;
    return popup;
}

PopupRefillLives* BuildRefillLivesPopup(World& world, GameObject* canvas,
                                        GameObject* popupMoreCoin) {
    P::PopupParts parts = P::MakePopup(world, canvas, "PopupRefillLives", L::kRefillPopupSize,
                                       "MORE LIVES", ui_style::kButtonRed);
    auto* popup = parts.root->AddComponent<PopupRefillLives>();
    GameObject* card = parts.content;
    P::AddIcon(world, card, "Heart", {0.5f, 0.5f}, L::kRefillHeartPos, L::kRefillHeart,
               L::kHeartGlyph, L::kHeartColor);
    P::AddText(world, card, "TextNext", {0.5f, 0.5f}, L::kRefillNextPos, L::kInfoSize,
               "Next life in", L::kPopupInfoFont, ui_style::kTextDark, Text::Font::Regular);
    // Starts empty; the popup holds the pointer and fills in the time left.
    popup->textTime = P::AddText(world, card, "TextTime", {0.5f, 0.5f}, L::kRefillTimePos,
                                 L::kRefillTimeSize, "", L::kRefillTimeFont, ui_style::kTextDark);
    Button* ad =
        P::IconButton(world, card, "ButtonAd", {0.5f, 0.5f}, L::kRefillAdPos, L::kPopupButton,
                      ui_style::kButtonGreen, L::kVideoGlyph, "+1 life", L::kPopupButtonFont);
    ad->AddListener([popup] { popup->OnAdTapped(); });
    // The coins buy a full set of lives; the label says so beside the price.
    Button* coin = P::PriceButton(world, card, "ButtonCoin", {0.5f, 0.5f}, L::kRefillCoinPos,
                                  L::kPopupButton, ui_style::kButtonOrange, L::kHeartGlyph,
                                  "Full lives", PopupRefillLives::kCoinPrice, L::kPopupButtonFont);
    // The price and the ready colour repeat what PriceButton was given above. Change them
    // together, or the button's look will no longer match its label and its first colour.
    auto* look = coin->gameObject()->AddComponent<AffordableButton>();
    look->price = PopupRefillLives::kCoinPrice;
    look->face = coin->gameObject()->GetComponent<Image>();
    look->readyColor = ui_style::kButtonOrange;
    coin->AddListener([popup] { popup->OnCoinTapped(); });
    // Kept for a tap on the coin button with too few coins, which opens this popup.
    popup->goPopupCoin = popupMoreCoin;
    return popup;
}

}  // namespace tessel

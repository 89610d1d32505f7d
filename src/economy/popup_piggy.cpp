/*
 * Shows how full the piggy bank is and pays it out when full. The state lives in
 * UserData::piggyGold; UpdateView turns it into the text, the bar and the button's lock, and runs
 * on enable, after a payout and when the reward display closes. OnChooseTapped checks the gold
 * again itself, so a payout does not depend on the button being up to date.
 */
#include "economy/popup_piggy.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/analytics_event.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "economy/pack_reward.h"
#include "economy/popup_quest_gift_reward.h"
#include "economy/reward_style.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"

namespace tessel {

namespace S = reward_style;
namespace P = popup_builder;
using namespace engine;

namespace {

// The piggy bank popup in layout units of the 1080 x 1920 canvas, from the card's centre.
struct PiggyLayout {
    static constexpr glm::vec2 cardSize{860.0f, 1000.0f};
    static constexpr glm::vec2 iconPos{0.0f, 210.0f};
    static constexpr float icon = 260.0f;
    static constexpr glm::vec2 infoPos{0.0f, 20.0f};
    static constexpr glm::vec2 infoSize{760.0f, 110.0f};
    static constexpr float infoFont = 40.0f;
    static constexpr glm::vec2 barPos{0.0f, -120.0f};
    static constexpr glm::vec2 barSize{640.0f, 76.0f};
    static constexpr float barFont = 46.0f;
    static constexpr glm::vec2 buttonPos{0.0f, -320.0f};
    static constexpr glm::vec2 buttonSize{560.0f, 150.0f};
    static constexpr float buttonFont = 56.0f;
    static constexpr unsigned pigGlyph = 0xF0D6;  // money: a bundle of notes
    static constexpr glm::vec4 pigColor{0.96f, 0.56f, 0.68f, 1.0f};
};
using L = PiggyLayout;

}  // namespace

PopupPiggyBank::PopupPiggyBank() {
    Operations::Register("PopupPiggyBank.Show", this, [this](const OperationArgs&) {
        gameObject()->SetActive(true);
        return std::string();
    });
    Operations::Register("PopupPiggyBank.OnChooseTapped", this, [this](const OperationArgs&) {
        // The button's lock stands for a bank that is not full, so a call is refused with a reason
        // when the button is missing or locked.
        if (!button || !button->IsInteractable()) return std::string("the piggy bank is not full");
        OnChooseTapped();
        return std::string();
    });
}

PopupPiggyBank::~PopupPiggyBank() {
    Operations::Unregister(this);
}

void PopupPiggyBank::OnDestroy() {
    Operations::Unregister(this);
}

void PopupPiggyBank::OnEnable() {
    // Gold may have changed while the popup was closed, so the view is redrawn at each opening.
    UpdateView();
    AnalyticsEvent::LogEvent("popup_show_piggy_bank");
}

void PopupPiggyBank::UpdateView() {
    // Capped for display only: 450 gold shows as 300/300 with a full bar, and 299 shows as 299/300
    // with the bar at about 0.997. The stored gold is untouched.
    const int g = std::min(static_cast<int>(UserData::piggyGold), maxGoldAmount);
    if (textProgress) textProgress->text = fmt::format("{}/{}", g, maxGoldAmount);
    // The cast keeps the division in floating point; with two ints, a bank of 299 would give 0.
    if (imageValue) imageValue->fillAmount = static_cast<float>(g) / maxGoldAmount;
    if (button) {
        button->interactable = g == maxGoldAmount;
        if (auto* image = button->gameObject()->GetComponent<Image>()) {
            image->color = button->interactable ? ui_style::kButtonGreen : S::kButtonIdle;
        }
    }
}

void PopupPiggyBank::OnChooseTapped() {
    // Tests the stored gold rather than the button. After a payout the gold is 0, so another call
    // returns here before anything is granted.
    if (UserData::piggyGold < maxGoldAmount) return;
    GrantPackNumber(kPiggyBankPackId);
    {
        StoreTransaction tx;
        // Pays the fixed amount, not the stored gold: a bank of 450 adds 300 coins and loses the
        // other 150.
        UserData::coin += maxGoldAmount;
        UserData::piggyGold = 0;
    }
    if (giftReward) {
        // The display only shows this reward; the coins are already in UserData. The callback uses
        // this popup, so the popup must still exist when the display closes.
        DataModelReward shown;
        shown.coinReward = maxGoldAmount;
        giftReward->Show(shown, [this] { UpdateView(); });
    }
    if (CoinImage::instance) CoinImage::instance->Refresh();
    if (actionPiggyChanged) actionPiggyChanged();
    // Locked at once, not only when the display closes.
    UpdateView();
}

GameObject* BuildPopupPiggyBank(World& world, GameObject* canvas, PopupQuestGiftReward* reward) {
    P::PopupParts parts =
        P::MakePopup(world, canvas, "PopupPiggyBank", L::cardSize, "PIGGY BANK", L::pigColor);
    GameObject* card = parts.content;
    P::AddIcon(world, card, "Icon", {0.5f, 0.5f}, L::iconPos, L::icon, L::pigGlyph, L::pigColor);
    P::AddText(world, card, "TextInfo", {0.5f, 0.5f}, L::infoPos, L::infoSize,
               fmt::format("Win levels to fill it up.\nBreak it open at {} coins!",
                           PopupPiggyBank::maxGoldAmount),
               L::infoFont, ui_style::kTextDark, Text::Font::Regular);
    P::AddPanel(world, card, "Bar", {0.5f, 0.5f}, L::barPos, L::barSize, S::kTrackBack,
                L::barSize.y / 2.0f);
    // Has the same place and size as the back panel and is created after it, so it lies on top;
    // the progress text comes later still and stays readable over both.
    GameObject* fill =
        ui::CreateElement(world, "BarFill", card, {0.5f, 0.5f}, L::barPos, L::barSize);
    Image* fillImage = ui_style::Panel(fill, S::kCoinColor, L::barSize.y / 2.0f);
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    fillImage->fillAmount = 0.0f;
    // The text is a placeholder until the first UpdateView, which writes the real amounts.
    Text* progress = P::AddText(world, card, "TextProgress", {0.5f, 0.5f}, L::barPos, L::barSize,
                                "0/300", L::barFont, ui_style::kTextDark);
    Button* collect =
        P::IconButton(world, card, "ButtonCollect", {0.5f, 0.5f}, L::buttonPos, L::buttonSize,
                      ui_style::kButtonGreen, S::kCoinGlyph,
                      fmt::format("Collect {}", PopupPiggyBank::maxGoldAmount), L::buttonFont);
    auto* popup = parts.root->AddComponent<PopupPiggyBank>();
    popup->textProgress = progress;
    popup->imageValue = fillImage;
    popup->button = collect;
    popup->giftReward = reward;
    collect->AddListener([popup] { popup->OnChooseTapped(); });
    return parts.root;
}

}  // namespace tessel

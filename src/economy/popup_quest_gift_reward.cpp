/*
 * Fills a panel with the amounts of a reward, plays a celebration and runs the caller's callback
 * on close. Show stores the reward, activates the panel, which starts the effect and the sound
 * through OnEnable, and then lets UpdateView choose and place the rows. BuildPopupQuestGiftReward
 * creates the rows hidden and wires the close button. One panel can serve several popups, since
 * each Show replaces both the reward and the callback.
 */
#include "economy/popup_quest_gift_reward.h"

#include <string>
#include <utility>
#include <vector>

#include "economy/reward_style.h"
#include "engine/operations.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/popup_builder.h"
#include "ui/sound_manager.h"
#include "ui/ui_style.h"

namespace tessel {

namespace S = reward_style;
namespace P = popup_builder;
using namespace engine;

PopupQuestGiftReward::PopupQuestGiftReward() {
    Operations::Register("PopupQuestGiftReward.OnCloseTapped", this, [this](const OperationArgs&) {
        OnCloseTapped();
        return std::string();
    });
}

PopupQuestGiftReward::~PopupQuestGiftReward() {
    Operations::Unregister(this);
}

void PopupQuestGiftReward::OnDestroy() {
    Operations::Unregister(this);
}

void PopupQuestGiftReward::OnEnable() {
    if (fxCelebration) {
        // Canvas effects play at a screen point: the middle of the panel.
        if (auto* rect = fxCelebration->gameObject()->GetComponent<RectTransform>()) {
            // Read at each enable, so the point follows the panel's present place on screen.
            const glm::vec2 at = rect->ScreenRect().center();
            fxCelebration->gameObject()->SetPosition({at.x, at.y, 0.0f});
        }
        fxCelebration->Play();
    }
    SoundManager::Play(kSoundReward);
}

void PopupQuestGiftReward::UpdateView(std::function<void()> onClose) {
    // Replaces the former callback even when onClose is empty, so one caller's callback does not
    // run for the next caller's reward.
    actionClose = std::move(onClose);
    struct Row {
        GameObject* row;
        Text* text;
        int amount;
    };
    // The array order is the order on screen, from top to bottom.
    const Row rows[] = {
        {goRowHammer, textHammer, giftConfig.hammerReward},
        {goRowSwap, textSwap, giftConfig.swapReward},
        {goRowCoin, textCoin, giftConfig.coinReward},
        {goRowUnlimitHeart, textUnlimitHeart, giftConfig.unlimitHeartSecondsReward},
        {goRowShuffle, textShuffle, giftConfig.shuffleReward},
    };
    std::vector<const Row*> shown;
    for (const Row& r : rows) {
        // A missing row is left out entirely; a row without a text is still shown and takes a
        // place in the stack.
        if (!r.row) continue;
        const bool show = r.amount > 0;
        r.row->SetActive(show);
        if (!show) continue;
        if (r.text) {
            // The heart amount is a time in seconds and needs its own wording; the others are
            // counts, so 300 coins read "+300".
            r.text->text = r.row == goRowUnlimitHeart ? UnlimitHeartRewardText(r.amount)
                                                      : "+" + std::to_string(r.amount);
        }
        // Points into the local rows array, which outlives shown.
        shown.push_back(&r);
    }
    // The shown rows stand together around the centre, whatever their number.
    const float top = rowCentreY + rowSpacing * static_cast<float>(shown.size() - 1) / 2.0f;
    // With a spacing of 100 and a centre of 0, three rows stand at 100, 0 and -100, two at 50 and
    // -50, and a single row at 0.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (auto* rect = shown[i]->row->GetComponent<RectTransform>()) {
            rect->anchoredPosition.y = top - rowSpacing * static_cast<float>(i);
        }
    }
}

void PopupQuestGiftReward::OnCloseTapped() {
    // Runs the callback but does not hide the panel; the close button's listener does that
    // afterwards.
    if (actionClose) actionClose();
}

void PopupQuestGiftReward::Show(const DataModelReward& reward, std::function<void()> onClose) {
    // Must come before UpdateView, which reads giftConfig.
    giftConfig = reward;
    // Drawn above whichever popup opened it.
    gameObject()->SetAsLastSibling();
    gameObject()->SetActive(true);
    UpdateView(std::move(onClose));
}

namespace {

// Builds one row and hands its amount text back through the last parameter, so the caller can
// store both in the popup for UpdateView to fill.
GameObject* RewardRow(World& world, GameObject* card, const char* name, unsigned glyph,
                      glm::vec4 color, Text** text) {
    GameObject* row = P::AddPanel(world, card, name, {0.5f, 0.5f}, {0.0f, 0.0f}, S::kRewardRowSize,
                                  S::kRowColor, S::kRewardRowSize.y / 2.0f)
                          ->gameObject();
    const float iconX = -S::kRewardRowSize.x / 2.0f + S::kRewardRowSize.y * 0.7f;
    Text* icon = P::AddIcon(world, row, "Icon", {0.5f, 0.5f}, {iconX, 0.0f}, S::kRewardRowIcon,
                            glyph, color);
    if (glyph == S::kHeartGlyph) {
        P::AddIcon(world, icon->gameObject(), "Bolt", {0.5f, 0.5f}, {0.0f, 2.0f},
                   S::kRewardRowIcon * 0.45f, S::kBoltGlyph, ui_style::kTextLight);
    }
    const float textLeft = iconX + S::kRewardRowSize.y * 0.6f;
    // The text fills the space from beside the icon to 20 short of the right edge. For a 600 x 100
    // row, iconX is -230, textLeft is -170 and the width is 300 + 170 - 20 = 450, so the text ends
    // at 280.
    const float textWidth = S::kRewardRowSize.x / 2.0f - textLeft - 20.0f;
    *text =
        P::AddText(world, row, "Text", {0.5f, 0.5f}, {textLeft + textWidth / 2.0f, 0.0f},
                   {textWidth, S::kRewardRowSize.y}, "", S::kRewardRowFont, ui_style::kTextDark);
    // Stays hidden until UpdateView finds an amount for it.
    row->SetActive(false);
    return row;
}

}  // namespace

PopupQuestGiftReward* BuildPopupQuestGiftReward(World& world, GameObject* canvas) {
    P::PopupParts parts = P::MakePopup(world, canvas, "PopupQuestGiftReward", S::kRewardPopupSize,
                                       "YOU GOT", ui_style::kButtonGreen, false);
    auto* popup = parts.root->AddComponent<PopupQuestGiftReward>();
    GameObject* card = parts.content;
    popup->rowCentreY = S::kRewardRowCentre;
    popup->rowSpacing = S::kRewardRowSpacing;

    // Beside the card, not in it: the card starts its entry at scale 0, where no point can be
    // placed inside it.
    GameObject* fx = ui::CreateElement(world, "FxCelebration", parts.root, {0.5f, 0.5f},
                                       {0.0f, 0.0f}, {10.0f, 10.0f});
    auto* effect = fx->AddComponent<ParticleEffect>();
    effect->preset = "win_confetti";
    effect->screenSpace = true;
    popup->fxCelebration = effect;

    popup->goRowHammer =
        RewardRow(world, card, "RowHammer", S::kHammerGlyph, S::kHammerColor, &popup->textHammer);
    popup->goRowSwap =
        RewardRow(world, card, "RowSwap", S::kSwapGlyph, S::kSwapColor, &popup->textSwap);
    popup->goRowCoin =
        RewardRow(world, card, "RowCoin", S::kCoinGlyph, S::kCoinColor, &popup->textCoin);
    popup->goRowUnlimitHeart = RewardRow(world, card, "RowUnlimitHeart", S::kHeartGlyph,
                                         S::kHeartColor, &popup->textUnlimitHeart);
    popup->goRowShuffle = RewardRow(world, card, "RowShuffle", S::kShuffleGlyph, S::kShuffleColor,
                                    &popup->textShuffle);

    Button* close = P::IconButton(world, card, "ButtonClose", {0.5f, 0.5f}, S::kRewardButtonPos,
                                  S::kRewardButtonSize, ui_style::kButtonGreen, S::kCheckGlyph,
                                  "Great!", S::kRewardButtonFont);
    AnimationPopup* animation = parts.animation;
    // The callback runs first, so whatever the caller redraws is up to date when the panel starts
    // to hide. The animation may be null, and then nothing here hides the panel.
    close->AddListener([popup, animation] {
        popup->OnCloseTapped();
        if (animation) animation->OnHide();
    });
    return popup;
}

}  // namespace tessel

/*
 * Builds the daily quest popup and runs it: a star track with gift boxes above a column of quest
 * rows. Claiming a row marks its quest claimed and, through the row's callback into the popup,
 * adds its stars to UserData::questStar. That shared total fills the track and, once high enough,
 * makes boxes openable; opening a box pays coins and boosters. The builders at the end create the
 * widgets and wire the callbacks, while the text and amounts are filled in when the popup is
 * enabled. Both payouts set their claimed flag inside a StoreTransaction, next to the amounts they
 * add.
 */
#include "progression/popup_quest.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "data/analytics_event.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "economy/popup_quest_gift_reward.h"
#include "economy/reward_style.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/tweens.h"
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

// The quest popup in layout units of the 1080 x 1920 canvas, from the card's centre.
struct QuestLayout {
    static constexpr glm::vec2 cardSize{1000.0f, 1640.0f};
    static constexpr float infoY = 690.0f;
    static constexpr float infoFont = 42.0f;
    static constexpr glm::vec2 infoSize{220.0f, 70.0f};
    static constexpr float clockX = -150.0f;  // the line reads: clock, "Ends in", time left
    static constexpr float endsInX = -65.0f;
    static constexpr float endQuestX = 165.0f;
    static constexpr float trackY = 520.0f;
    // The track's two ends give a width of 740 centred on x = 40. Box positions are derived from
    // the same pair, so moving an end moves the boxes with it.
    static constexpr float trackLeft = -330.0f;
    static constexpr float trackRight = 410.0f;
    static constexpr float trackHeight = 44.0f;
    static constexpr glm::vec2 trackStarPos{-405.0f, 520.0f};
    static constexpr float trackStar = 120.0f;
    static constexpr float trackStarFont = 40.0f;
    static constexpr float boxSize = 104.0f;
    static constexpr float boxLabelY = -88.0f;  // below the track, from its centre
    static constexpr float boxLabelFont = 34.0f;
    static constexpr float firstRowY = 290.0f;
    // Row i is centred at 290 - 225 * i. Row 4 sits at -610 with its lower edge at -710, still
    // inside the card, which ends at -820; a row 5 would hang out of it.
    static constexpr float rowSpacing = 225.0f;
    static constexpr glm::vec2 rowSize{900.0f, 200.0f};
    static constexpr glm::vec2 iconPos{-375.0f, 0.0f};
    static constexpr float icon = 84.0f;
    static constexpr glm::vec2 descriptionPos{-85.0f, 42.0f};
    static constexpr glm::vec2 descriptionSize{470.0f, 96.0f};
    static constexpr float descriptionFont = 40.0f;
    static constexpr glm::vec2 progressPos{-85.0f, -48.0f};
    static constexpr glm::vec2 progressSize{470.0f, 52.0f};
    static constexpr float progressFont = 34.0f;
    static constexpr glm::vec2 starPos{205.0f, 0.0f};
    static constexpr float star = 74.0f;
    static constexpr float starFont = 40.0f;
    static constexpr glm::vec2 claimPos{345.0f, 0.0f};
    static constexpr glm::vec2 claimSize{180.0f, 110.0f};
    static constexpr float claimFont = 44.0f;
    static constexpr float doneIcon = 80.0f;
    static constexpr float flyingStar = 64.0f;
};
using L = QuestLayout;

// Glyph and colour of each quest type, by type number.
const std::vector<unsigned>& QuestTypeGlyphs() {
    // The position in this list is the quest type number, so the order matters and must match
    // QuestTypeColors entry for entry.
    static const std::vector<unsigned> glyphs{S::kTrophyGlyph, S::kShuffleGlyph, S::kHammerGlyph,
                                              S::kSwapGlyph,   S::kCoinGlyph,    S::kSpinGlyph};
    return glyphs;
}
const std::vector<glm::vec4>& QuestTypeColors() {
    static const std::vector<glm::vec4> colors{S::kStarColor, S::kShuffleColor, S::kHammerColor,
                                               S::kSwapColor, S::kCoinColor,    S::kGiftColor};
    return colors;
}

// A point of the screen as a position under `parent` anchored at its lower left corner.
glm::vec2 ScreenToAnchored(GameObject* parent, glm::vec2 screen) {
    // The result is measured from the parent's lower left corner, so it fits an element anchored
    // at {0, 0}. A parent without a RectTransform gives the screen point back unchanged.
    auto* rect = parent->GetComponent<RectTransform>();
    if (!rect) return screen;
    const Rect r = rect->ScreenRect();
    const glm::vec2 scale = rect->ScreenScale();
    // Dividing by the scale turns pixels into layout units: 300 pixels from the corner at scale
    // 0.5 is 600 units. The lower limit on the scale prevents a division by zero when the parent
    // is scaled to nothing.
    return (screen - r.min) / glm::max(scale, glm::vec2(1e-6f));
}

// A null object or one without a RectTransform yields the point {0, 0}, so callers that need a
// real position must check the object first.
glm::vec2 ScreenCentre(GameObject* go) {
    auto* rect = go ? go->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->ScreenRect().center() : glm::vec2(0.0f);
}

}  // namespace

// ---- one row
// --------------------------------------------------------------------------------------

void QuestImageCell::UpdateView() {
    // Copies the state of config into the widgets and changes no saved data, so it can be called
    // again at any time. Each widget pointer is tested because a cell may be only partly wired.
    const int amount = config.GetAmount();
    const bool reached = amount >= config.targetCount;
    if (textStar) textStar->text = std::to_string(config.starReward);
    if (textProgress) textProgress->text = fmt::format("{}/{}", amount, config.targetCount);
    if (textDescription) textDescription->text = config.questDescription;
    if (imageProgress) {
        // The casts keep the fraction, so 3 of 10 gives 0.3 and not 0. A target of zero or less
        // skips the division and shows a full bar, in line with `reached`, which holds for such a
        // target at any amount from zero up.
        const float fill = config.targetCount > 0
                               ? static_cast<float>(amount) / static_cast<float>(config.targetCount)
                               : 1.0f;
        // Progress can run past the target: 12 of 10 would be 1.2 and is drawn as a full bar,
        // while the text still reads 12/10.
        imageProgress->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    }
    // As an unsigned index, a negative type becomes a huge number, so the size tests below reject
    // it along with types past the end. Such a quest keeps the glyph and colour the icon had
    // before.
    const auto type = static_cast<std::size_t>(config.questType);
    if (imageReward && type < listSprite.size())
        imageReward->text = ui_style::Icon(listSprite[type]);
    if (imageReward && type < listColor.size()) imageReward->color = listColor[type];
    const bool claimed = config.IsQuestClaimed();
    // The done mark and the claim button share one spot in the row, so exactly one of them is
    // switched on.
    if (goDone) goDone->SetActive(claimed);
    if (buttonClaim) {
        buttonClaim->gameObject()->SetActive(!claimed);
        // An unreached quest still shows its button, but greyed and not pressable.
        buttonClaim->interactable = reached;
    }
    if (imageButtonClaim) imageButtonClaim->color = reached ? colorClaimActive : colorClaimInactive;
}

void QuestImageCell::OnClaimTapped() {
    // These conditions are tested again here because the "PopupQuest.OnClaimTapped" operation
    // calls this method directly, without passing through the button and its interactable flag.
    if (config.IsQuestClaimed() || config.GetAmount() < config.targetCount) return;
    // The claimed flag and the stars it pays are one write.
    StoreTransaction tx;
    // The flag is set before the callback runs, so a second tap is turned away by the test above
    // and the stars are not paid twice.
    config.SetQuestClaimed(true);
    UpdateView();
    // The popup's handler adds the stars. It has to run while `tx` is still in scope, so this call
    // must stay inside the function body and not be deferred.
    if (actionClaim) actionClaim(this);
}

// ---- one gift box
// -----------------------------------------------------------------------------------

bool QuestGiftRewardConfig::IsOpenable() const {
    // A box opens when the star total has reached its threshold, equality included, and it has not
    // been claimed yet. Opening it does not spend stars, so one total can unlock several boxes.
    return !IsClaimed() && UserData::questStar >= data.starUnlockCondition;
}

void QuestGiftRewardConfig::UpdateView() {
    const bool claimed = IsClaimed();
    if (imageGift) {
        imageGift->text = ui_style::Icon(claimed ? spriteClaimed : spriteGift);
        imageGift->color = claimed ? colorClaimed : colorGift;
    }
    const bool openable = IsOpenable();
    if (button) button->interactable = openable;
    // The pulse is started on the change from closed to openable. Repeated refreshes while the box
    // stays openable leave pulseTime_ alone, so the motion does not jump back to its start.
    if (openable && !pulsing_) {
        pulsing_ = true;
        pulseTime_ = 0.0f;
    } else if (!openable && pulsing_) {
        pulsing_ = false;
        // Update stops touching the scale once pulsing_ is false, so the size must be restored
        // here or the box would stay frozen partly enlarged.
        gameObject()->SetLocalScale(1.0f);
    }
}

void QuestGiftRewardConfig::Update() {
    if (!pulsing_) return;
    // Out to targetScale and back, linear, for as long as the box can be opened. Stepped here
    // rather than by an endless tween, so the screen still counts as settled.
    constexpr float period = 2.0f * kPulseHalf;
    // The remainder wraps the time into one period and keeps any overshoot, so a long frame does
    // not shift the rhythm.
    pulseTime_ = std::fmod(pulseTime_ + world().time().deltaTime, period);
    // A triangle wave from 0 to 1 and back: at half of kPulseHalf t is 0.5, at kPulseHalf it is 1,
    // and at one and a half times kPulseHalf it is 0.5 again.
    const float t =
        pulseTime_ < kPulseHalf ? pulseTime_ / kPulseHalf : (period - pulseTime_) / kPulseHalf;
    // t blends between normal size and targetScale: with a targetScale of 1.2 and t at 0.5 the box
    // is drawn at 1.1.
    gameObject()->SetLocalScale(1.0f + (data.targetScale - 1.0f) * t);
}

// Pays without testing anything itself; the caller must have checked IsOpenable first, as
// PopupQuest::OnGiftTapped does.
void QuestGiftRewardConfig::OnReward() {
    {
        // The inner braces end the transaction before the view is refreshed. The claimed flag
        // belongs in the same block as the amounts, so that the payout and the mark that prevents
        // a repeat are written together.
        StoreTransaction tx;
        UserData::coin += data.coinReward;
        UserData::boosterHammer += data.hammerReward;
        UserData::boosterSwap += data.swapReward;
        UserData::boosterShuffle += data.shuffleReward;
        SetClaimed(true);
    }
    UpdateView();
    // The coin display may not exist, and it is told to refresh after the new balance has been
    // set.
    if (CoinImage::instance) CoinImage::instance->Refresh();
}

// ---- the popup
// -----------------------------------------------------------------------------------------

PopupQuest::PopupQuest() {
    // Each operation is registered with `this` as its owner, which is what lets Unregister(this)
    // remove them together. The handlers return an empty string on success and a message when the
    // arguments are unusable.
    Operations::Register("PopupQuest.Show", this, [this](const OperationArgs&) {
        gameObject()->SetActive(true);
        return std::string();
    });
    Operations::Register("PopupQuest.OnGiftTapped", this, [this](const OperationArgs& args) {
        long long index = 0;
        if (!Operations::IntArg(args, 0, index)) return std::string("needs the box index");
        // The range is tested on the wide integer before the cast to int, so a very large argument
        // is refused instead of being cut down to some valid index.
        if (index < 0 || index >= static_cast<long long>(giftConfigs.size())) {
            return fmt::format("no gift box {}", index);
        }
        OnGiftTapped(static_cast<int>(index));
        return std::string();
    });
    Operations::Register("PopupQuest.OnClaimTapped", this, [this](const OperationArgs& args) {
        long long index = 0;
        if (!Operations::IntArg(args, 0, index)) return std::string("needs the row index");
        if (index < 0 || index >= static_cast<long long>(questImageCells.size())) {
            return fmt::format("no quest row {}", index);
        }
        // Goes through the row's own method, so the claimed and target checks apply here exactly
        // as they do to a tap on the button.
        questImageCells[static_cast<std::size_t>(index)]->OnClaimTapped();
        return std::string();
    });
}

// The registered handlers capture `this`, so they must be gone before the object is.
PopupQuest::~PopupQuest() {
    Operations::Unregister(this);
}

void PopupQuest::OnDestroy() {
    Operations::Unregister(this);
    // The bar's tween calls back into this popup when it completes, so it is stopped before the
    // popup goes away.
    if (imageProgress) world().tweens().KillTarget(imageProgress);
}

// Brings the whole popup up to date each time it is enabled, since amounts, stars and the time may
// have changed while it was hidden. The track is set without animation, so UpdateGift has to be
// called separately here.
void PopupQuest::OnEnable() {
    UpdateView();
    UpdateGiftProgress(false);
    UpdateGift();
    UpdateEndQuestText();
    AnalyticsEvent::LogEvent("popup_show_quest");
}

void PopupQuest::UpdateView() {
    const std::vector<QuestDataConfig> quests = pool.GetQuests();
    for (std::size_t i = 0; i < questImageCells.size(); ++i) {
        QuestImageCell* cell = questImageCells[i];
        // Rows without a quest are hidden, and quests beyond the number of rows are not shown:
        // with 5 rows and 3 quests, rows 3 and 4 are switched off.
        cell->gameObject()->SetActive(i < quests.size());
        if (i >= quests.size()) continue;
        // The config must be assigned before the cell refreshes, because the cell draws from its
        // own config.
        cell->config = quests[i];
        cell->UpdateView();
        // This assignment replaces the previous callback, so enabling the popup repeatedly does
        // not lead to stars being added several times per claim.
        cell->actionClaim = [this](QuestImageCell* claimed) { OnClaimTapped(claimed); };
    }
}

// The number changes at once, while the bar either jumps or, after a claim, follows with a delay.
// The animated path refreshes the gift boxes when it ends; the direct path leaves that to the
// caller.
void PopupQuest::UpdateGiftProgress(bool useAnimation) {
    const int stars = UserData::questStar;
    if (textStar) textStar->text = std::to_string(stars);
    if (!imageProgress) return;
    // The share of the full track, limited to 1 because the total may exceed kStarTrack. The casts
    // matter: integer division would give 0 until the track was full.
    const float fill =
        std::clamp(static_cast<float>(stars) / static_cast<float>(QuestDataConfigPool::kStarTrack),
                   0.0f, 1.0f);
    // A second claim can arrive while the bar is still moving. The older tween is removed so that
    // two of them do not pull the same fillAmount to different values.
    world().tweens().KillTarget(imageProgress);
    if (!useAnimation) {
        imageProgress->fillAmount = fill;
        return;
    }
    // Boxes are refreshed on completion, so a newly unlocked one begins to pulse when the bar has
    // arrived and not at the moment of the tap.
    DOFillAmount(imageProgress, fill, kProgressDuration)
        .SetDelay(kProgressDelay)
        .SetEase(Ease::Linear)
        .OnComplete([this] { UpdateGift(); });
}

void PopupQuest::UpdateGift() {
    for (QuestGiftRewardConfig* box : giftConfigs) box->UpdateView();
}

// Time left until local midnight, from a time passed in, so the result depends on nothing else. At
// 21:30:15 the day is 77415 seconds old and 8985 remain, which reads "02h 29m".
std::string PopupQuest::EndQuestText(const std::tm& localNow) {
    const int sinceMidnight = localNow.tm_hour * 3600 + localNow.tm_min * 60 + localNow.tm_sec;
    // At the stroke of midnight a whole day is left; it reads as the last minute of a day.
    const int left = std::clamp(86400 - sinceMidnight, 0, 86400 - 60);
    // Whole minutes are rounded down, so the last 59 seconds of the day read "00h 00m". Exactly
    // midnight is limited to 86340 seconds and reads "23h 59m".
    return fmt::format("{:02}h {:02}m", left / 3600, (left % 3600) / 60);
}

void PopupQuest::UpdateEndQuestText() {
    if (textEndQuest) textEndQuest->text = EndQuestText(WallClock::LocalNow());
}

// The number of stars drawn is a visual step and not the amount paid: a reward of 9 sends 3, 10 to
// 19 send 6, and 20 or more send 9.
int PopupQuest::FlyingStarCount(int starReward) {
    if (starReward >= 20) return 9;
    if (starReward >= 10) return 6;
    return 3;
}

void PopupQuest::OnGiftTapped(int giftIndex) {
    if (giftIndex < 0 || giftIndex >= static_cast<int>(giftConfigs.size())) return;
    QuestGiftRewardConfig* box = giftConfigs[static_cast<std::size_t>(giftIndex)];
    // A box pays once a day, however often it is tapped.
    if (!box->IsOpenable()) return;
    // The amounts are copied into the reward window's own type. A new kind of reward has to be
    // added both here and in QuestGiftRewardConfig::OnReward, or the window and the payout will
    // disagree.
    DataModelReward reward;
    reward.coinReward = box->data.coinReward;
    reward.hammerReward = box->data.hammerReward;
    reward.swapReward = box->data.swapReward;
    reward.shuffleReward = box->data.shuffleReward;
    // The window is optional; without it the box still pays in the next step.
    if (giftReward) giftReward->Show(reward);
    box->OnReward();
    // Called after the box is marked claimed, so a listener that counts what is still open sees
    // the new state.
    if (actionNotiChanged) actionNotiChanged();
    AnalyticsEvent::LogEvent(fmt::format("gift_box_{}_interact", giftIndex));
}

// Reached through the row's callback, inside the row's transaction. It does not check whether the
// quest is finished or already claimed; QuestImageCell::OnClaimTapped has done that by then.
void PopupQuest::OnClaimTapped(QuestImageCell* cell) {
    if (!cell) return;
    UserData::questStar += cell->config.starReward;
    // The star total has to be raised first, because the track reads it from UserData::questStar.
    UpdateGiftProgress(true);
    LaunchStars(cell);
    if (actionNotiChanged) actionNotiChanged();
    AnalyticsEvent::LogEvent("popup_quest_claim_tapped");
}

void PopupQuest::LaunchStars(QuestImageCell* cell) {
    // Children 0 to 3 of a row are Icon, TextDescription, Progress and Star, so index 3 is the
    // star element. Inserting a child before it in BuildRow would move the start of the flight.
    GameObject* from = cell->gameObject()->child(3);
    if (!from || !goStarTarget) return;
    GameObject* root = gameObject();
    // Both ends are converted into the popup root's space, as the stars are made children of the
    // root with anchor {0, 0}. That lets them cross from the row to the track in one coordinate
    // system.
    const glm::vec2 start = ScreenToAnchored(root, ScreenCentre(from));
    const glm::vec2 end = ScreenToAnchored(root, ScreenCentre(goStarTarget));
    const int count = FlyingStarCount(cell->config.starReward);
    for (int k = 0; k < count; ++k) {
        Text* star = P::AddIcon(world(), root, "FlyingStar", {0.0f, 0.0f}, start, L::flyingStar,
                                S::kStarGlyph, S::kStarColor);
        star->outlineColor = {0.55f, 0.35f, 0.0f, 0.6f};
        GameObject* go = star->gameObject();
        RectTransform* rect = go->GetComponent<RectTransform>();
        // Stars leave one after another: star 0 at once, star 1 after kStarStep, star 2 after
        // twice that.
        const float delay = static_cast<float>(k) * kStarStep;
        // The two axes are separate tweens with equal delay, duration and easing, which makes the
        // path a straight line. Changing one without the other would bend it.
        DOAnchorPosY(rect, end.y, kStarFlight).SetDelay(delay).SetEase(Ease::Linear);
        // This tween also carries the star's life cycle. Shrinking starts in OnStart, so a star
        // still waiting for its turn keeps its full size. On completion the remaining tweens on
        // the object are killed before it is destroyed, since the scale tween has the same length
        // and may not have ended yet. The callbacks capture the star and not the popup.
        DOAnchorPosX(rect, end.x, kStarFlight)
            .SetDelay(delay)
            .SetEase(Ease::Linear)
            .OnStart([go] { DOScale(go, 0.5f, kStarFlight).SetEase(Ease::Linear); })
            .OnComplete([go] {
                go->world().tweens().KillTarget(go);
                go->world().Destroy(go);
            });
    }
}

// ---- building
// ------------------------------------------------------------------------------------

namespace {

// Creates one row with placeholder content and returns its cell; the quest itself is assigned
// later by PopupQuest::UpdateView. Row 2, for example, is centred at 290 - 450 = -160.
QuestImageCell* BuildRow(World& world, GameObject* card, int index) {
    GameObject* row = P::AddPanel(world, card, fmt::format("QuestImageCell{}", index), {0.5f, 0.5f},
                                  {0.0f, L::firstRowY - L::rowSpacing * static_cast<float>(index)},
                                  L::rowSize, S::kRowColor, 40.0f)
                          ->gameObject();
    auto* cell = row->AddComponent<QuestImageCell>();
    cell->listSprite = QuestTypeGlyphs();
    cell->listColor = QuestTypeColors();
    // Children in this order: the fourth one is where the flying stars start.
    cell->imageReward = P::AddIcon(world, row, "Icon", {0.5f, 0.5f}, L::iconPos, L::icon,
                                   S::kTrophyGlyph, ui_style::kButtonBlue);
    cell->textDescription =
        P::AddText(world, row, "TextDescription", {0.5f, 0.5f}, L::descriptionPos,
                   L::descriptionSize, "", L::descriptionFont, ui_style::kTextDark);
    cell->textDescription->align = Text::Align::Left;
    Image* back = P::AddPanel(world, row, "Progress", {0.5f, 0.5f}, L::progressPos, L::progressSize,
                              S::kTrackBack, L::progressSize.y / 2.0f);
    // The fill has the full size of its background, and fillAmount decides how much of it is drawn
    // from 0 to 1. Its width therefore never needs to change.
    Image* fill = P::AddPanel(world, back->gameObject(), "Fill", {0.5f, 0.5f}, {0.0f, 0.0f},
                              L::progressSize, ui_style::kButtonGreen, L::progressSize.y / 2.0f);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    cell->imageProgress = fill;
    cell->textProgress =
        P::AddText(world, back->gameObject(), "TextProgress", {0.5f, 0.5f}, {0.0f, 0.0f},
                   L::progressSize, "0/0", L::progressFont, ui_style::kTextDark);
    cell->textProgress->outlineColor = {1.0f, 1.0f, 1.0f, 0.6f};
    // Groups the icon and its number under one element, so that they count as a single child of
    // the row.
    GameObject* star = ui::CreateElement(world, "Star", row, {0.5f, 0.5f}, L::starPos,
                                         {L::star * 1.3f, L::rowSize.y});
    P::AddIcon(world, star, "Icon", {0.5f, 0.5f}, {0.0f, 24.0f}, L::star, S::kStarGlyph,
               S::kStarColor);
    cell->textStar = P::AddText(world, star, "TextStar", {0.5f, 0.5f}, {0.0f, -52.0f},
                                {L::star * 1.3f, 60.0f}, "0", L::starFont, ui_style::kTextDark);
    Button* claim = P::IconButton(world, row, "ButtonClaim", {0.5f, 0.5f}, L::claimPos,
                                  L::claimSize, ui_style::kButtonGreen, 0, "Claim", L::claimFont);
    claim->AddListener([cell] { cell->OnClaimTapped(); });
    cell->buttonClaim = claim;
    cell->imageButtonClaim = claim->gameObject()->GetComponent<Image>();
    cell->colorClaimActive = ui_style::kButtonGreen;
    cell->colorClaimInactive = S::kButtonIdle;
    // Takes the same position and size as the claim button, which it replaces once the quest is
    // claimed.
    GameObject* done =
        ui::CreateElement(world, "Done", row, {0.5f, 0.5f}, L::claimPos, L::claimSize);
    P::AddIcon(world, done, "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, L::doneIcon, S::kCheckGlyph,
               S::kDoneColor);
    done->SetActive(false);
    cell->goDone = done;
    return cell;
}

// Creates one gift box at the point of the track that matches its star threshold, with the number
// below it. `index` must equal the box's position in popup->giftConfigs, as a tap looks the box up
// by it.
QuestGiftRewardConfig* BuildBox(World& world, GameObject* track, const QuestGiftRewardData& data,
                                PopupQuest* popup, int index) {
    const float width = L::trackRight - L::trackLeft;
    // Positions run from the track's centre, with a width of 740: a threshold at half of
    // kStarTrack gives x = 0, one at a quarter gives -370 + 185 = -185. The filled bar thus
    // reaches a box just as its threshold is met.
    const float x = -width / 2.0f + width * static_cast<float>(data.starUnlockCondition) /
                                        static_cast<float>(QuestDataConfigPool::kStarTrack);
    GameObject* go = ui::CreateElement(world, fmt::format("Gift{}", index), track, {0.5f, 0.5f},
                                       {x, 0.0f}, {L::boxSize, L::boxSize});
    auto* box = go->AddComponent<QuestGiftRewardConfig>();
    box->data = data;
    box->spriteGift = S::kGiftGlyph;
    box->spriteClaimed = S::kOpenedGlyph;
    box->colorGift = S::kGiftColor;
    box->colorClaimed = S::kOpenedColor;
    // An invisible pad takes the press over the whole box.
    Image* pad = ui_style::Panel(go, {1.0f, 1.0f, 1.0f, 0.0f}, 0.0f);
    pad->raycastTarget = true;
    box->imageGift = P::AddIcon(world, go, "Image", {0.5f, 0.5f}, {0.0f, 0.0f}, L::boxSize * 0.8f,
                                S::kGiftGlyph, S::kGiftColor);
    box->imageGift->outlineColor = {1.0f, 1.0f, 1.0f, 0.9f};
    box->button = go->AddComponent<Button>();
    // A tap goes to the popup and not to the box, because the popup also shows the reward window
    // and tells its listener.
    box->button->AddListener([popup, index] { popup->OnGiftTapped(index); });
    // The label hangs from the track and not from the box, so it keeps its size while the box
    // pulses.
    P::AddText(world, track, fmt::format("TextGift{}", index), {0.5f, 0.5f}, {x, L::boxLabelY},
               {L::boxSize * 1.4f, 50.0f}, std::to_string(data.starUnlockCondition),
               L::boxLabelFont, ui_style::kTextDark);
    return box;
}

}  // namespace

// Assembles the popup under the canvas and returns its root, or null when the quest pool cannot be
// loaded. Callers must handle null, and in that case no part of the popup has been created.
GameObject* BuildPopupQuest(World& world, GameObject* canvas, PopupQuestGiftReward* reward) {
    QuestPoolLoadResult loaded = LoadQuestPool(world.assets());
    if (!loaded.asset) {
        Debug::LogError(fmt::format("daily quests hidden: {}",
                                    loaded.errors.empty() ? "no pool" : loaded.errors[0]));
        return nullptr;
    }
    P::PopupParts parts = P::MakePopup(world, canvas, "PopupQuest", L::cardSize, "DAILY QUESTS",
                                       ui_style::kButtonBlue);
    auto* popup = parts.root->AddComponent<PopupQuest>();
    // Only the pool member is moved out; loaded.asset->giftConfigs stays intact and is read
    // further down to build the boxes.
    popup->pool = std::move(loaded.asset->pool);
    popup->giftReward = reward;
    GameObject* card = parts.content;

    P::AddIcon(world, card, "IconClock", {0.5f, 0.5f}, {L::clockX, L::infoY}, L::infoFont,
               S::kClockGlyph, ui_style::kTextDark);
    P::AddText(world, card, "TextEndsIn", {0.5f, 0.5f}, {L::endsInX, L::infoY}, L::infoSize,
               "Ends in", L::infoFont, ui_style::kTextDark, Text::Font::Regular)
        ->align = Text::Align::Right;
    // Starts empty and receives its text from UpdateEndQuestText when the popup is enabled.
    popup->textEndQuest =
        P::AddText(world, card, "TextEndQuest", {0.5f, 0.5f}, {L::endQuestX, L::infoY}, L::infoSize,
                   "", L::infoFont, ui_style::kTextDark);
    popup->textEndQuest->align = Text::Align::Left;

    const float trackWidth = L::trackRight - L::trackLeft;
    GameObject* track =
        P::AddPanel(world, card, "StarTrack", {0.5f, 0.5f},
                    {(L::trackLeft + L::trackRight) / 2.0f, L::trackY},
                    {trackWidth, L::trackHeight}, S::kTrackBack, L::trackHeight / 2.0f)
            ->gameObject();
    Image* fill = P::AddPanel(world, track, "Fill", {0.5f, 0.5f}, {0.0f, 0.0f},
                              {trackWidth, L::trackHeight}, S::kStarColor, L::trackHeight / 2.0f);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    popup->imageProgress = fill;
    for (std::size_t i = 0; i < loaded.asset->giftConfigs.size(); ++i) {
        // Boxes are appended in the order of the loaded list, which keeps the index given to each
        // one equal to its place in giftConfigs.
        popup->giftConfigs.push_back(
            BuildBox(world, track, loaded.asset->giftConfigs[i], popup, static_cast<int>(i)));
    }
    Text* star = P::AddIcon(world, card, "StarTarget", {0.5f, 0.5f}, L::trackStarPos, L::trackStar,
                            S::kStarGlyph, S::kStarColor);
    star->outlineColor = {0.55f, 0.35f, 0.0f, 0.6f};
    // This star shows the total and is also where the flying stars land. Without it, LaunchStars
    // returns before creating any.
    popup->goStarTarget = star->gameObject();
    popup->textStar = P::AddText(world, star->gameObject(), "TextStar", {0.5f, 0.5f}, {0.0f, -4.0f},
                                 {L::trackStar, 60.0f}, "0", L::trackStarFont, ui_style::kTextDark);

    // One row is built per possible daily quest; the popup's UpdateView hides those the pool does
    // not fill.
    for (int i = 0; i < QuestDataConfigPool::kQuestsPerDay; ++i) {
        popup->questImageCells.push_back(BuildRow(world, card, i));
    }
    return parts.root;
}

}  // namespace tessel

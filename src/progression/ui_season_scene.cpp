/*
 * Builds the season pass popup and runs its list of tier rows. BuildSeasonPass puts UISeasonData
 * and UISeasonScene on the popup's root; the scene gives the list its callbacks for making and
 * binding rows, and a row reads its tier by index through UISeasonData::instance. A claim goes
 * from the row's button to UISeasonData, which stores and pays it, and UpdateItem then redraws the
 * rows. The line segments sit in a shared container outside their rows, so they are shown, hidden,
 * moved and destroyed by hand.
 */
#include "progression/ui_season_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "data/analytics_event.h"
#include "data/user_data.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/scroll_view.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "progression/ui_season_data.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

namespace pb = popup_builder;

// The screen's look, in layout units of the 1080 x 1920 reference canvas.
struct SeasonLayout {
    static constexpr glm::vec2 cardSize{1040, 1800};
    static constexpr glm::vec4 headerColor{1.0f, 0.55f, 0.20f, 1.0f};
    static constexpr glm::vec2 timePos{-230, -130};
    static constexpr glm::vec2 timeSize{430, 76};
    static constexpr glm::vec2 keyPos{270, -130};
    static constexpr glm::vec2 keySize{300, 76};
    static constexpr float pillFont = 44;
    static constexpr glm::vec4 pillColor{0.13f, 0.11f, 0.30f, 0.9f};
    static constexpr float columnY = -215;
    // Headers and row sides share this distance, which keeps them lined up. A side is 380 wide, so
    // it reaches from 110 to 490: inside the list's half width of 500, and leaving 220 in the
    // middle for the 210 wide info panel.
    static constexpr float columnX = 300;
    static constexpr glm::vec2 columnSize{380, 70};
    static constexpr float listTop = -260;
    static constexpr glm::vec2 listSize{1000, 1510};
    static constexpr glm::vec2 sideSize{380, 214};
    static constexpr float segmentWidth = 26;
    static constexpr glm::vec2 levelSize{112, 112};
    static constexpr glm::vec2 infoSize{210, 226};
    static constexpr glm::vec2 claimSize{186, 86};
    static constexpr unsigned clockGlyph = 0xF017;
    static constexpr unsigned keyGlyph = 0xF084;
    static constexpr unsigned checkGlyph = 0xF00C;
    static constexpr unsigned starGlyph = 0xF005;
    static constexpr glm::vec4 keyColor{1.0f, 0.78f, 0.16f, 1.0f};
    // The colours from here on come mostly in pairs. BuildRow copies the pairs into the row's
    // fields, and View picks one of each by the state of the tier.
    static constexpr glm::vec4 takenLeft{0.80f, 0.95f, 0.80f, 1.0f};
    static constexpr glm::vec4 openLeft{0.92f, 0.90f, 1.0f, 1.0f};
    static constexpr glm::vec4 takenRight{1.0f, 0.90f, 0.62f, 1.0f};
    static constexpr glm::vec4 openRight{0.98f, 0.93f, 0.85f, 1.0f};
    static constexpr glm::vec4 lineOn{1.0f, 0.70f, 0.15f, 1.0f};
    static constexpr glm::vec4 lineOff{0.76f, 0.73f, 0.86f, 1.0f};
    static constexpr glm::vec4 levelOn{1.0f, 0.58f, 0.16f, 1.0f};
    static constexpr glm::vec4 levelOff{0.62f, 0.58f, 0.74f, 1.0f};
    static constexpr glm::vec4 levelTextOn{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 levelTextOff{0.93f, 0.92f, 0.97f, 1.0f};
    static constexpr glm::vec4 claimedColor{0.25f, 0.72f, 0.35f, 1.0f};
};
using L = SeasonLayout;

// Null while no season popup is awake, so callers test it before use.
UISeasonData* Data() {
    return UISeasonData::instance;
}

// Unlimited-lives seconds read better as time ("30m", "1h"); every other amount as a number.
std::string AmountText(const ItemSeasonData& item) {
    if (item.typerItem != TyperItem::heart) return std::to_string(item.number);
    // 5400 gives "1h 30m", 3600 gives "1h" and 1800 gives "30m". Seconds below a full minute are
    // dropped, so 45 reads "0m", and a negative time also ends as "0m".
    const int h = item.number / 3600;
    const int m = (item.number % 3600) / 60;
    if (h > 0 && m > 0) return fmt::format("{}h {}m", h, m);
    if (h > 0) return fmt::format("{}h", h);
    return fmt::format("{}m", std::max(m, 0));
}

void SetIcon(engine::Text* glyph, const ItemSeasonData& item) {
    UISeasonData* data = Data();
    if (!glyph || !data) return;
    const auto& icons =
        data->m_SoSeason.icon.empty() ? data->m_SoSeasonDefaultData.icon : data->m_SoSeason.icon;
    const auto kind = static_cast<std::size_t>(item.typerItem);
    // An icon list with too few entries leaves the glyph as it was instead of reading past the
    // end.
    if (kind >= icons.size()) return;
    const SeasonIcon& icon = icons[kind];
    glyph->text = ui_style::Icon(icon.glyph);
    glyph->color = icon.color;
    glyph->fontSize = icon.size;
    if (auto* rt = glyph->gameObject()->GetComponent<engine::RectTransform>()) {
        // The box is a fifth larger than the font, so a size of 90 gets 108 units and the glyph
        // has room.
        rt->sizeDelta = glm::vec2(icon.size * 1.2f);
    }
}

// One reward side: background, icon, amount, claimed mark, and its button.
engine::GameObject* BuildSide(engine::World& world, engine::GameObject* row, const char* name,
                              float x, engine::Image** bg, engine::Text** icon,
                              engine::Text** amount, engine::GameObject** claimed,
                              engine::Button** button, bool premium) {
    using namespace engine;
    // The side is the button's own object. Hiding the side therefore hides the button too, and the
    // image returned through `bg` is the same one SetLook fades.
    Button* b =
        ui_style::MakeButton(world, row, name, {0.5f, 0.5f}, {x, 0}, L::sideSize, L::openLeft, "");
    GameObject* side = b->gameObject();
    *bg = side->GetComponent<Image>();
    (*bg)->cornerRadius = 34;
    (*bg)->shadow = 6;
    *button = b;
    *icon =
        pb::AddIcon(world, side, "Icon", {0.5f, 0.5f}, {0, 22}, 84, 0xF111, ui_style::kTextDark);
    *amount = pb::AddText(world, side, "Amount", {0.5f, 0.5f}, {0, -66}, {300, 64}, "", 46,
                          ui_style::kTextDark);
    if (premium) {
        pb::AddIcon(world, side, "Star", {0.0f, 1.0f}, {36, -34}, 38, L::starGlyph,
                    {1.0f, 0.62f, 0.1f, 1.0f});
    }
    // The check is a child of this panel, so switching the panel on or off is enough for both.
    Image* mark = pb::AddPanel(world, side, "Claimed", {1.0f, 1.0f}, {-36, -36}, {64, 64},
                               L::claimedColor, 32);
    pb::AddIcon(world, mark->gameObject(), "Check", {0.5f, 0.5f}, {0, 0}, 36, L::checkGlyph,
                ui_style::kTextLight);
    *claimed = mark->gameObject();
    return side;
}

// Makes a row without a tier. Texts, icons and state colours are filled in when SetCell binds it,
// because the list uses the same row for different tiers over time.
engine::GameObject* BuildRow(engine::World& world, engine::GameObject* parent) {
    using namespace engine;
    World::Construction scope(world);
    GameObject* row =
        ui::CreateElement(world, "Tier", parent, {0.5f, 1.0f}, {0, 0}, {0, kSeasonRowHeight});
    auto* view = row->AddComponent<ViewItemSeasonScene>();
    // Stays in the row when Init moves the segment away, and gives PlaceSegment the position to
    // follow.
    view->pointLine = ui::CreateElement(world, "PointLine", row, {0.5f, 0.5f}, {0, 0},
                                        {L::segmentWidth, kSeasonRowHeight});
    // Two units taller than the row, so neighbouring segments overlap a little and no gap shows
    // between them.
    view->imgMid = pb::AddPanel(world, row, "LineMid", {0.5f, 0.5f}, {0, 0},
                                {L::segmentWidth, kSeasonRowHeight + 2}, L::lineOff, 0);
    view->imgMid->raycastTarget = false;
    view->leftSide =
        BuildSide(world, row, "BtnLeft", -L::columnX, &view->imgBgLeft, &view->iconLeft,
                  &view->textLeft, &view->goClaimed, &view->btnLeft, false);
    view->rightSide =
        BuildSide(world, row, "BtnRight", L::columnX, &view->imgBgRight, &view->iconRight,
                  &view->textRight, &view->goClaimedRight, &view->btnRight, true);

    // A corner radius of half the width, 56 of 112, turns the square panel into a circle.
    Image* level = pb::AddPanel(world, row, "Level", {0.5f, 0.5f}, {0, 0}, L::levelSize,
                                L::levelOff, L::levelSize.x / 2);
    level->outlineWidth = 6;
    level->outlineColor = {1, 1, 1, 1};
    view->levelObject = level->gameObject();
    view->imgIconLevel = level;
    view->textLevel = pb::AddText(world, level->gameObject(), "TextLevel", {0.5f, 0.5f}, {0, 0},
                                  L::levelSize, "", 50, L::levelTextOff);

    // Takes the same spot as the level circle; View shows one or the other.
    Image* info =
        pb::AddPanel(world, row, "Info", {0.5f, 0.5f}, {0, 0}, L::infoSize, L::pillColor, 30);
    info->shadow = 8;
    view->infoObject = info->gameObject();
    pb::AddIcon(world, info->gameObject(), "IconKey", {0.5f, 0.5f}, {-42, 52}, 46, L::keyGlyph,
                L::keyColor);
    view->textKey = pb::AddText(world, info->gameObject(), "TextKey", {0.5f, 0.5f}, {28, 52},
                                {110, 70}, "", 48, ui_style::kTextLight);
    view->btnUnlock =
        ui_style::MakeButton(world, info->gameObject(), "BtnUnlock", {0.5f, 0.5f}, {0, -50},
                             L::claimSize, ui_style::kButtonGreen, "Claim", 44);

    view->activeMid = L::lineOn;
    view->deactiveMid = L::lineOff;
    view->activeBgLeft = L::takenLeft;
    view->deactiveBgLeft = L::openLeft;
    view->activeBgRight = L::takenRight;
    view->deactiveBgRight = L::openRight;
    view->activeIconLevel = L::levelOn;
    view->deactiveIconLevel = L::levelOff;
    view->colorTextLevelUnlock = L::levelTextOn;
    view->colorTextLevelLock = L::levelTextOff;
    // The free side gets no listener, since its reward is paid by the claim button together with
    // the premium one. The premium side has its own, for a passed tier whose premium flag is not
    // set.
    view->btnUnlock->AddListener([view] { view->UnlockPass(); });
    view->btnRight->AddListener([view] { view->OnClickUnlockPremium(); });
    return row;
}

// Changes only the alpha, so it has to run after the background colour has been assigned.
void SetLook(engine::Button* button) {
    if (!button) return;
    // A side that cannot be pressed still shows its reward, only a little faded.
    if (auto* img = button->gameObject()->GetComponent<engine::Image>())
        img->color.a = button->interactable ? 1.0f : 0.8f;
}

}  // namespace

// --- ViewItemSeasonScene ---

std::string ViewItemSeasonScene::PremiumKey(int level) {
    // One store key per tier, the prefix followed by the level. These flags are kept apart from
    // the marks in the tier table, and a season reset clears both.
    return std::string(keynameDataClaimedPassPremiumReward) + std::to_string(level);
}

// A missing key reads as 0, so a tier never touched counts as unclaimed.
bool ViewItemSeasonScene::IsClaimedPremiumReward() const {
    return Store().GetInt(PremiumKey(level), 0) == 1;
}

void ViewItemSeasonScene::SetClaimedPremiumReward(bool isClaimed) const {
    Store().SetInt(PremiumKey(level), isClaimed ? 1 : 0);
}

// Static, so that UISeasonData::Reset can clear tiers that have no row on screen.
void ViewItemSeasonScene::ClearDataClaimedPremiumPassReward(int level) {
    Store().SetInt(PremiumKey(level), 0);
}

// unlockPass is the next tier to claim, so the tiers below it are passed: at 4, levels 0 to 3.
bool ViewItemSeasonScene::Unlock() const {
    UISeasonData* data = Data();
    return data && level < data->m_SeasonData.unlockPass;
}

// Reads the mark in the live table. A level outside the table counts as not taken, as it does in
// UnlockPremium.
bool ViewItemSeasonScene::UnlockFree() const {
    UISeasonData* data = Data();
    return data && level >= 0 && level < static_cast<int>(data->GetData().size()) &&
           data->GetData()[static_cast<std::size_t>(level)].free.unlock;
}

bool ViewItemSeasonScene::UnlockPremium() const {
    UISeasonData* data = Data();
    return data && level >= 0 && level < static_cast<int>(data->GetData().size()) &&
           data->GetData()[static_cast<std::size_t>(level)].premium.unlock;
}

// Once moved to the container, the segment no longer follows the row's active state, so it is
// switched along with the row here and in OnDisable.
void ViewItemSeasonScene::OnEnable() {
    if (imgMid) imgMid->gameObject()->SetActive(true);
}

// When the popup is torn down the container can go before the row, hence the test for a destroyed
// segment.
void ViewItemSeasonScene::OnDisable() {
    // The segment lives in the shared line container; an idle row's segment must not show.
    if (imgMid && !imgMid->gameObject()->destroyed()) imgMid->gameObject()->SetActive(false);
}

// Leaves the scene's set first, so that its loops do not meet a deleted view. A segment in the
// shared container is no child of the row and would outlive it; one still inside the row goes with
// it.
void ViewItemSeasonScene::OnDestroy() {
    if (scene) scene->viewItemSeasons.erase(this);
    if (imgMid && imgMid->gameObject()->parent() != gameObject())
        world().Destroy(imgMid->gameObject());
}

// Runs each time the list gives the row an index. The segment is moved only when it is not in the
// container yet, and takes over the row's active state at that moment.
void ViewItemSeasonScene::Init(int tier, engine::GameObject* linePoint) {
    level = tier;
    if (imgMid && linePoint && imgMid->gameObject()->parent() != linePoint) {
        imgMid->gameObject()->SetParent(linePoint, false);
        imgMid->gameObject()->SetActive(gameObject()->activeInHierarchy());
    }
    View();
}

void ViewItemSeasonScene::PlaceSegment() {
    if (!imgMid || !pointLine) return;
    auto* seg = imgMid->gameObject()->GetComponent<engine::RectTransform>();
    auto* anchor = pointLine->GetComponent<engine::RectTransform>();
    engine::GameObject* container = imgMid->gameObject()->parent();
    auto* box = container ? container->GetComponent<engine::RectTransform>() : nullptr;
    // A segment still inside its row is already centred there, so there is nothing to place.
    if (!seg || !anchor || !box || container == gameObject()) return;
    const glm::vec2 scale = box->ScreenScale();
    // Without a positive scale the division below has no useful result, so the segment keeps its
    // place.
    if (scale.x <= 0.0f || scale.y <= 0.0f) return;
    seg->SetAnchor({0.5f, 0.5f});
    seg->pivot = {0.5f, 0.5f};
    // Turns a distance on screen into the container's own units. With the anchor 300 pixels below
    // the container's pivot and a scale of 0.5, the segment is placed 600 units below.
    seg->anchoredPosition = (anchor->ScreenPivot() - box->ScreenPivot()) / scale;
}

// A first setting from the tier's state alone; View may still switch both sides on when there are
// enough keys.
void ViewItemSeasonScene::LockButton() {
    if (btnLeft) btnLeft->interactable = Unlock() || UnlockFree();
    if (btnRight) btnRight->interactable = Unlock() || UnlockPremium();
}

// The start of the track has no rewards, so only the circle with "0" and a lit segment remain.
// View switches the sides on again when the row is later bound to a real tier.
void ViewItemSeasonScene::InitZero() {
    if (leftSide) leftSide->SetActive(false);
    if (rightSide) rightSide->SetActive(false);
    if (infoObject) infoObject->SetActive(false);
    if (levelObject) levelObject->SetActive(true);
    if (textLevel) {
        textLevel->text = "0";
        textLevel->color = colorTextLevelUnlock;
    }
    if (imgMid) imgMid->color = activeMid;
    if (imgIconLevel) imgIconLevel->color = activeIconLevel;
}

void ViewItemSeasonScene::View() {
    UISeasonData* data = Data();
    // Comes before the early returns, so the segment follows its row even when there is no tier to
    // draw.
    PlaceSegment();
    if (!data || level < 0 || level >= static_cast<int>(data->GetData().size())) return;
    LockButton();
    if (level == 0) {
        InitZero();
        return;
    }
    const ItemSeasonDataSo& tier = data->GetData()[static_cast<std::size_t>(level)];
    const bool passed = Unlock();
    if (leftSide) leftSide->SetActive(true);
    if (rightSide) rightSide->SetActive(true);
    // Only the next tier to claim shows the key count and the claim button; the other rows show
    // their level circle.
    const bool next = level == data->m_SeasonData.unlockPass;
    if (infoObject) infoObject->SetActive(next);
    if (levelObject) levelObject->SetActive(!next);

    if (imgMid) imgMid->color = passed ? activeMid : deactiveMid;
    if (imgBgLeft) imgBgLeft->color = UnlockFree() ? activeBgLeft : deactiveBgLeft;
    if (imgBgRight) imgBgRight->color = UnlockPremium() ? activeBgRight : deactiveBgRight;
    if (imgIconLevel) imgIconLevel->color = passed ? activeIconLevel : deactiveIconLevel;

    SetIcon(iconLeft, tier.free);
    SetIcon(iconRight, tier.premium);
    if (textLeft) textLeft->text = AmountText(tier.free);
    if (textRight) textRight->text = AmountText(tier.premium);
    if (textLevel) {
        textLevel->text = std::to_string(level);
        textLevel->color = passed ? colorTextLevelUnlock : colorTextLevelLock;
    }

    // The threshold counts keys from the start of the season, as a claim does not spend them: tier
    // 5 needs 20 in all. The product is made in long long so that a large tier number cannot
    // overflow.
    const long long threshold = static_cast<long long>(kKeysPerTier) * tier.number;
    if (textKey) textKey->text = std::to_string(threshold);
    const bool enough = data->currentKey >= threshold;
    if (btnUnlock) btnUnlock->interactable = enough;
    // Enough keys remove the fade even from tiers beyond the next one. That pays nothing early,
    // because OnClickUnlockPremium asks Unlock again and UnlockPass accepts only the next tier.
    if (enough) {
        if (btnLeft) btnLeft->interactable = true;
        if (btnRight) btnRight->interactable = true;
    }
    // Has to follow both the final interactable values and the background colours above, which
    // have just reset the alpha of the same images.
    SetLook(btnLeft);
    SetLook(btnRight);
    if (btnUnlock) {
        if (auto* img = btnUnlock->gameObject()->GetComponent<engine::Image>()) {
            img->color = enough ? ui_style::kButtonGreen : glm::vec4(0.55f, 0.53f, 0.62f, 1.0f);
        }
    }
    // The left check follows the passed state, while the right one follows the stored premium
    // flag.
    if (goClaimed) goClaimed->SetActive(passed);
    if (goClaimedRight) goClaimedRight->SetActive(IsClaimedPremiumReward());
}

// Claims the next tier and pays both of its sides. With 13 keys and tier 3 next, the threshold is
// 12, so the claim goes through: the next tier becomes 4 and 12 is stored for the badge. The tests
// are repeated here because the UISeasonScene.Claim operation calls this without looking at the
// button.
void ViewItemSeasonScene::UnlockPass() {
    UISeasonData* data = Data();
    if (!data || level < 1 || level != data->m_SeasonData.unlockPass ||
        level >= static_cast<int>(data->GetData().size())) {
        return;
    }
    const int number = data->GetData()[static_cast<std::size_t>(level)].number;
    const long long threshold = static_cast<long long>(kKeysPerTier) * number;
    if (data->currentKey < threshold) return;
    {
        // The next tier, the payment, the marks and the badge's mark are one change.
        StoreTransaction tx;
        data->UnLockPass();
        data->RewardData(level, false);
        // The premium item was part of the payment, so the flag is set to stop
        // OnClickUnlockPremium from paying it again.
        SetClaimedPremiumReward(true);
        if (scene) scene->UpdateItem();
        // Stores the threshold in keys, not the tier; SeasonPassBadgeVisible adds one tier's keys
        // to it.
        UserData::lastLevelClaimedSummerPassGift = static_cast<int>(threshold);
    }
    AnalyticsEvent::LogEvent("summer_pass_unlock_reward", "level_name", level);
}

// Pays the premium item alone, once per season: the flag is tested first and then set in the same
// transaction as the payment.
void ViewItemSeasonScene::OnClickUnlockPremium() {
    UISeasonData* data = Data();
    if (!data || !Unlock() || IsClaimedPremiumReward()) return;
    {
        StoreTransaction tx;
        data->RewardData(level, true);
        SetClaimedPremiumReward(true);
    }
    View();
}

// --- UISeasonScene ---

void UISeasonScene::Awake() {
    if (list) {
        // The list places rows by this height and ScrollToTier multiplies by it, so both must use
        // the same constant.
        list->rowHeight = kSeasonRowHeight;
        list->itemCount = [this] { return GetItemCount(); };
        list->bindRow = [this](engine::GameObject* row, int index) { SetCell(row, index); };
        // Needs the row template, which BuildSeasonPass registers before it creates the list.
        list->makeRow = [this](engine::GameObject* parent) {
            return world().Instantiate(kRowTemplate, parent);
        };
    }
    auto reg = [this](const char* name, void (UISeasonScene::*fn)()) {
        // Registered with `this` as owner, so that OnDestroy can remove these operations before
        // their captured pointer goes stale.
        engine::Operations::Register(name, this, [this, fn](const engine::OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    reg("UISeasonScene.UpdateView", &UISeasonScene::UpdateView);
    reg("UISeasonScene.UpdateTime", &UISeasonScene::UpdateTime);
    reg("UISeasonScene.UpdateItem", &UISeasonScene::UpdateItem);
    engine::Operations::Register(
        "UISeasonScene.ScrollToTier", this, [this](const engine::OperationArgs& args) {
            long long index = 0;
            if (!engine::Operations::IntArg(args, 0, index))
                return std::string("UISeasonScene.ScrollToTier takes a tier index");
            ScrollToTier(static_cast<int>(index));
            return std::string();
        });
    // Works only on a row the list has already bound. An empty answer means that the row was
    // found, not that it was paid, since UnlockPass returns silently when keys are short. The loop
    // ends right after the claim, which reloads the list and may add rows to the set.
    engine::Operations::Register("UISeasonScene.Claim", this, [this](const engine::OperationArgs&) {
        for (ViewItemSeasonScene* view : viewItemSeasons) {
            if (Data() && view->level == Data()->m_SeasonData.unlockPass) {
                view->UnlockPass();
                return std::string();
            }
        }
        return std::string("the next tier's row is not in view");
    });
}

void UISeasonScene::OnDestroy() {
    engine::Operations::Unregister(this);
}

void UISeasonScene::OnEnable() {
    // The listener and the timer are added on the first showing only; adding them each time would
    // make them run several times over.
    if (!shownOnce_) {
        shownOnce_ = true;
        UpdateView();
        if (scroll) scroll->AddListener([this](glm::vec2) { UpdateLine(); });
        world().scheduler().InvokeRepeating(this, "UpdateTime", 1.0f, 1.0f,
                                            [this] { UpdateTime(); });
    } else {
        // Keys may have come in while the screen was away.
        UpdateItem();
    }
    // The timer first fires after a second, so the time is filled in at once.
    UpdateTime();
    // Puts the last passed tier at the top with the next one below it: with tier 5 next, the list
    // starts at row 4.
    if (Data()) ScrollToTier(Data()->m_SeasonData.unlockPass - 1);
    AnalyticsEvent::LogEvent("popup_show_summer_pass");
}

void UISeasonScene::OnDisable() {
    if (onHidden) onHidden();
}

int UISeasonScene::GetItemCount() const {
    // Counts the start marker as a row, so the index the list hands out is also the index into the
    // table.
    return Data() ? static_cast<int>(Data()->GetData().size()) : 0;
}

// Sets the scene before the row enters the set, because the row's OnDestroy needs that pointer to
// take itself out. Binding a row again inserts the same pointer and adds nothing.
void UISeasonScene::SetCell(engine::GameObject* cell, int index) {
    auto* view = cell ? cell->GetComponent<ViewItemSeasonScene>() : nullptr;
    if (!view) return;
    view->scene = this;
    cell->SetName(std::to_string(index));
    view->Init(index, linePoint);
    viewItemSeasons.insert(view);
}

void UISeasonScene::UpdateView() {
    // The column headers are labels only.
    for (engine::Button* b : {btnFreeHeader, btnPremiumHeader}) {
        if (b) b->interactable = false;
    }
    for (engine::GameObject* g : {goFreeHighlight, goPremiumHighlight}) {
        if (g) g->SetActive(false);
    }
    if (UISeasonData* data = Data(); data && data->textKeyCount)
        data->textKeyCount->text = std::to_string(data->currentKey);
}

// Runs once a second and also ends the season while the screen is open. Reset changes the data and
// the key count but no rows, so the rows are redrawn here and the time is written again from the
// new end.
void UISeasonScene::UpdateTime() {
    UISeasonData* data = Data();
    if (!data) return;
    const double left = static_cast<double>(data->m_SeasonData.timeEnd.unixSeconds) -
                        Utilities::GetTimestampSeconds();
    if (textTime) textTime->text = SeasonTimeText(left);
    if (data->SeasonOver()) {
        data->Reset();
        UpdateView();
        UpdateItem();
        if (textTime)
            textTime->text =
                SeasonTimeText(static_cast<double>(data->m_SeasonData.timeEnd.unixSeconds) -
                               Utilities::GetTimestampSeconds());
    }
}

void UISeasonScene::UpdateItem() {
    if (list) list->ReloadData();
    for (ViewItemSeasonScene* view : viewItemSeasons) {
        // Idle rows still hold the level of their last binding and are skipped; SetCell draws them
        // when they come back into use.
        if (view->gameObject()->activeInHierarchy()) view->View();
    }
}

// The segments do not sit in the scrolled content, so each scroll step has to place them again.
void UISeasonScene::UpdateLine() {
    for (ViewItemSeasonScene* view : viewItemSeasons) view->PlaceSegment();
}

void UISeasonScene::ScrollToTier(int index) {
    if (!scroll) return;
    // The rows are brought up to date before the offset moves them.
    if (list) list->ReloadData();
    // Row 4 starts four row heights down. A negative index, as with a next tier of 0, goes to the
    // top.
    scroll->SetOffset(static_cast<float>(std::max(0, index)) * kSeasonRowHeight);
    UpdateLine();
}

// --- building ---

void RegisterSeasonTemplates(engine::World& world) {
    // The popup may be built more than once in a world, so a second registration is skipped.
    if (world.HasTemplate(UISeasonScene::kRowTemplate)) return;
    world.RegisterTemplate(
        UISeasonScene::kRowTemplate,
        [](engine::World& w, engine::GameObject* parent) { return BuildRow(w, parent); });
}

// Returns the popup's root, which carries both season components. The widgets are made first, and
// their pointers are then handed to the components.
engine::GameObject* BuildSeasonPass(engine::World& world, engine::GameObject* parent) {
    using namespace engine;
    RegisterSeasonTemplates(world);
    World::Construction scope(world);
    pb::PopupParts parts =
        pb::MakePopup(world, parent, "PopupSeasonPass", L::cardSize, "Season Pass", L::headerColor);
    GameObject* card = parts.content;

    Image* timePill = pb::AddPanel(world, card, "TimePanel", {0.5f, 1.0f}, L::timePos, L::timeSize,
                                   L::pillColor, L::timeSize.y / 2);
    // The icon's centre is 48 units in from the pill's left end, at -215 + 48 = -167. The text is
    // 320 wide around 28, so it starts at -132 and stays clear of the icon.
    pb::AddIcon(world, timePill->gameObject(), "IconClock", {0.5f, 0.5f},
                {-L::timeSize.x / 2 + 48, 0}, 40, L::clockGlyph, ui_style::kTextLight);
    Text* time =
        pb::AddText(world, timePill->gameObject(), "TextTime", {0.5f, 0.5f}, {28, 0},
                    {L::timeSize.x - 110, L::timeSize.y}, "", L::pillFont, ui_style::kTextLight);
    Image* keyPill = pb::AddPanel(world, card, "KeyPanel", {0.5f, 1.0f}, L::keyPos, L::keySize,
                                  L::pillColor, L::keySize.y / 2);
    pb::AddIcon(world, keyPill->gameObject(), "IconKey", {0.5f, 0.5f}, {-L::keySize.x / 2 + 48, 0},
                42, L::keyGlyph, L::keyColor);
    Text* keys =
        pb::AddText(world, keyPill->gameObject(), "TextKeyCount", {0.5f, 0.5f}, {24, 0},
                    {L::keySize.x - 110, L::keySize.y}, "0", L::pillFont, ui_style::kTextLight);

    Button* freeHeader =
        ui_style::MakeButton(world, card, "HeaderFree", {0.5f, 1.0f}, {-L::columnX, L::columnY},
                             L::columnSize, ui_style::kButtonBlue, "FREE", 44);
    Button* premiumHeader =
        ui_style::MakeButton(world, card, "HeaderPremium", {0.5f, 1.0f}, {L::columnX, L::columnY},
                             L::columnSize, ui_style::kButtonOrange, "PREMIUM", 44);
    // The glow is 16 units larger than the header, so 8 show on each side. UpdateView hides it on
    // the first showing.
    GameObject* freeGlow = pb::AddPanel(world, freeHeader->gameObject(), "Highlight", {0.5f, 0.5f},
                                        {0, 0}, L::columnSize + glm::vec2(16), {1, 1, 1, 0.4f}, 40)
                               ->gameObject();
    GameObject* premiumGlow =
        pb::AddPanel(world, premiumHeader->gameObject(), "Highlight", {0.5f, 0.5f}, {0, 0},
                     L::columnSize + glm::vec2(16), {1, 1, 1, 0.4f}, 40)
            ->gameObject();

    // The position is that of the list's centre: -260 - 1510 / 2 = -1015. The list therefore ends
    // at -1770, 30 units above the bottom of the 1800 high card.
    ScrollRect* scroll = ui::CreateScrollView(world, "ScrollTiers", card, {0.5f, 1.0f},
                                              {0, L::listTop - L::listSize.y / 2}, L::listSize);
    // Behind the rows: the container of the middle segments.
    GameObject* line = world.CreateObject("LinePoint", scroll->gameObject());
    // Stretched over the whole scroll view, so its box covers the area where the rows appear.
    line->AddComponent<RectTransform>()->Stretch();
    line->SetAsFirstSibling();
    auto* list = scroll->gameObject()->AddComponent<RecyclingList>();

    GameObject* root = parts.root;
    // The scene and its rows find this component through UISeasonData::instance, not through a
    // pointer set here.
    auto* data = root->AddComponent<UISeasonData>();
    data->textKeyCount = keys;
    auto* screen = root->AddComponent<UISeasonScene>();
    screen->scroll = scroll;
    screen->list = list;
    screen->linePoint = line;
    screen->textTime = time;
    screen->textFreeHeader = pb::ButtonLabel(freeHeader);
    screen->textPremiumHeader = pb::ButtonLabel(premiumHeader);
    screen->btnFreeHeader = freeHeader;
    screen->btnPremiumHeader = premiumHeader;
    screen->goFreeHighlight = freeGlow;
    screen->goPremiumHighlight = premiumGlow;
    return root;
}

}  // namespace tessel

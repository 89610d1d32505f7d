/*
 * Shows a leaderboard that sets the player's score among generated rivals for a fixed period, and
 * pays the prize when the period ends. Enabling the popup loads the stored period or starts a new
 * one, ranks the player, and fills the list rows, the podium and a sticky copy of the player's row
 * through one shared fill method. Shortly afterwards the remaining time is checked; once it has
 * run out, the prize is granted, and the stored names and score are cleared in the same
 * transaction. Closing the reward display then refreshes the view, which finds no stored period
 * and begins the next. Delayed work is cancelled on disabling, and callbacks that may outlive the
 * popup test a shared flag first.
 */
#include "progression/popup_rank.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "data/user_data.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "progression/random_name_generator.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

namespace pb = popup_builder;

// The table's look, in layout units of the 1080 x 1920 reference canvas, from the tab's top.
struct RankLayout {
    static constexpr glm::vec2 titlePos{0, -100};
    static constexpr glm::vec2 titleSize{760, 130};
    static constexpr glm::vec4 titleColor{0.55f, 0.36f, 0.92f, 1.0f};
    static constexpr glm::vec2 timePos{0, -215};
    static constexpr glm::vec2 timeSize{470, 76};
    static constexpr float timeFont = 44;
    static constexpr unsigned clockGlyph = 0xF017;
    // The pedestals' common foot line, since their pivot is at the bottom. With heights of 360 and
    // 330 the first place reaches up to -290 and the others to -320.
    static constexpr float podiumBottom = -650;
    // Distance between pedestal centres: half of 300 plus half of 290 is 295, which leaves a gap
    // of 35.
    static constexpr float podiumSpacing = 330;
    static constexpr glm::vec2 podiumFirst{300, 360};
    static constexpr glm::vec2 podiumOther{290, 330};
    static constexpr float listTop = -665;
    static constexpr glm::vec2 listSize{1000, 895};  // seven rows and a sliver
    static constexpr glm::vec2 rowSize{1000, kRankRowHeight};
    static constexpr float rowFont = 44;
    static constexpr float rowSmallFont = 38;
    static constexpr glm::vec4 rowColor{0.95f, 0.93f, 1.0f, 1.0f};
    static constexpr glm::vec4 youColor{1.0f, 0.88f, 0.55f, 1.0f};
    static constexpr glm::vec4 youText{0.55f, 0.25f, 0.02f, 1.0f};
    static constexpr glm::vec4 scoreColor{0.45f, 0.30f, 0.85f, 1.0f};
    static constexpr glm::vec4 podiumColor{0.72f, 0.62f, 0.98f, 1.0f};
    static constexpr glm::vec4 coinColor{1.0f, 0.78f, 0.16f, 1.0f};
    static constexpr glm::vec4 boosterColor{0.25f, 0.56f, 0.96f, 1.0f};
    // Coins and medals share one glyph and differ only in colour and size.
    static constexpr unsigned coinGlyph = 0xF111;
    static constexpr unsigned medalGlyph = 0xF111;
    static constexpr unsigned crownGlyph = 0xF091;  // trophy
    static constexpr unsigned hammerGlyph = 0xF0E3;
    static constexpr unsigned swapGlyph = 0xF0EC;
    // Indexed by rank minus one, in the order of the medals that AddMedals creates.
    static constexpr glm::vec4 medalColors[3] = {
        {1.0f, 0.76f, 0.15f, 1.0f}, {0.70f, 0.74f, 0.82f, 1.0f}, {0.84f, 0.53f, 0.28f, 1.0f}};
};
using L = RankLayout;

// Returns its argument so that it can wrap a creation call inside an assignment.
engine::Text* Aligned(engine::Text* t, engine::Text::Align a) {
    t->align = a;
    return t;
}

// The medals behind the rank number of ranks 1 to 3.
void AddMedals(engine::World& world, RankCell* cell, engine::GameObject* parent, glm::vec2 at,
               float size) {
    for (int i = 0; i < 3; ++i) {
        engine::Text* medal = pb::AddIcon(world, parent, fmt::format("Top{}", i + 1), {0.5f, 0.5f},
                                          at, size, L::medalGlyph, L::medalColors[i]);
        medal->outlineColor = {0.0f, 0.0f, 0.0f, 0.18f};
        cell->goTop3[static_cast<std::size_t>(i)] = medal->gameObject();
        // All three start hidden; UpdateCell later shows the one that fits the rank, if there is
        // one.
        medal->gameObject()->SetActive(false);
    }
}

// A list row: medal and rank, name, score, coins and booster.
RankCell* BuildRankRow(engine::World& world, engine::GameObject* parent, std::string name) {
    using namespace engine;
    World::Construction scope(world);
    GameObject* row =
        ui::CreateElement(world, std::move(name), parent, {0.5f, 1.0f}, {0, 0}, L::rowSize);
    // With the pivot at the top edge, a row's y is where it begins, so SetupRanking can place row
    // k at minus k row heights.
    row->GetComponent<RectTransform>()->pivot = {0.5f, 1.0f};
    auto* cell = row->AddComponent<RankCell>();
    // The row's normal look is remembered here, because UpdateCell overwrites the visible colours
    // for the player's line and has to find the way back.
    cell->colorBG = L::rowColor;
    cell->colorText = ui_style::kTextDark;
    cell->imageBG =
        pb::AddPanel(world, row, "BG", {0.5f, 0.5f}, {0, 0}, {980, 112}, L::rowColor, 30);
    cell->imageBG->raycastTarget = true;
    GameObject* bg = cell->imageBG->gameObject();
    // Created before the rank text at the same spot, so the number lies over the medal.
    AddMedals(world, cell, bg, {-430, 0}, 84);
    cell->textRank = pb::AddText(world, bg, "TextRank", {0.5f, 0.5f}, {-430, 0}, {110, 90}, "",
                                 L::rowFont, ui_style::kTextDark);
    cell->textPlayerName = Aligned(pb::AddText(world, bg, "TextPlayerName", {0.5f, 0.5f}, {-155, 0},
                                               {410, 90}, "", L::rowFont, ui_style::kTextDark),
                                   Text::Align::Left);
    cell->textScore = pb::AddText(world, bg, "TextScore", {0.5f, 0.5f}, {130, 0}, {150, 90}, "",
                                  L::rowFont, L::scoreColor);
    pb::AddIcon(world, bg, "IconCoin", {0.5f, 0.5f}, {245, 0}, 40, L::coinGlyph, L::coinColor);
    cell->textCoin = Aligned(pb::AddText(world, bg, "TextCoin", {0.5f, 0.5f}, {320, 0}, {110, 80},
                                         "", L::rowSmallFont, ui_style::kTextDark),
                             Text::Align::Left);
    // The glyph is only a start value; UpdateCell sets it along with the amount.
    cell->imageBooster = pb::AddIcon(world, bg, "ImageBooster", {0.5f, 0.5f}, {405, 0}, 40,
                                     L::swapGlyph, L::boosterColor);
    cell->textAmountBooster =
        Aligned(pb::AddText(world, bg, "TextAmountBooster", {0.5f, 0.5f}, {458, 0}, {60, 80}, "",
                            L::rowSmallFont, ui_style::kTextDark),
                Text::Align::Left);
    return cell;
}

// A podium place: a pedestal with the medal and rank on top, the name, the score and the prize.
RankCell* BuildPodium(engine::World& world, engine::GameObject* parent, std::string name,
                      glm::vec2 at, glm::vec2 size) {
    using namespace engine;
    World::Construction scope(world);
    GameObject* place = ui::CreateElement(world, std::move(name), parent, {0.5f, 1.0f}, at, size);
    // The pivot at the foot lets places of different heights stand on one line.
    place->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    auto* cell = place->AddComponent<RankCell>();
    cell->colorBG = L::podiumColor;
    cell->colorText = ui_style::kTextLight;
    cell->imageBG = ui_style::Panel(place, L::podiumColor, 36);
    cell->imageBG->shadow = 8;
    // Children are anchored at the centre, so the upper edge is half the height away. For the
    // first place this is 180, which puts the medal at 105.
    const float top = size.y / 2.0f;
    pb::AddIcon(world, place, "Crown", {0.5f, 0.5f}, {0, top - 4}, 66, L::crownGlyph,
                {1, 1, 1, 0.9f});
    AddMedals(world, cell, place, {0, top - 75}, 96);
    cell->textRank = pb::AddText(world, place, "TextRank", {0.5f, 0.5f}, {0, top - 75}, {110, 100},
                                 "", 52, ui_style::kTextLight);
    cell->textRank->outlineColor = {0, 0, 0, 0.3f};
    cell->textPlayerName = pb::AddText(world, place, "TextPlayerName", {0.5f, 0.5f}, {0, top - 165},
                                       {size.x - 20, 70}, "", 40, ui_style::kTextLight);
    cell->textPlayerName->outlineColor = {0, 0, 0, 0.25f};
    cell->textScore = pb::AddText(world, place, "TextScore", {0.5f, 0.5f}, {0, top - 225},
                                  {size.x - 40, 60}, "", 44, ui_style::kTextLight);
    // The score keeps its colour on the player's own place too, so it carries a firm outline.
    cell->textScore->outlineColor = {0.2f, 0.1f, 0.35f, 0.7f};
    // Measured from the lower edge instead: -180 + 45 = -135 on the first place.
    const float prizeY = -top + 45;
    pb::AddIcon(world, place, "IconCoin", {0.5f, 0.5f}, {-105, prizeY}, 34, L::coinGlyph,
                L::coinColor);
    cell->textCoin = Aligned(pb::AddText(world, place, "TextCoin", {0.5f, 0.5f}, {-30, prizeY},
                                         {110, 60}, "", 34, ui_style::kTextLight),
                             Text::Align::Left);
    cell->imageBooster = pb::AddIcon(world, place, "ImageBooster", {0.5f, 0.5f}, {55, prizeY}, 34,
                                     L::swapGlyph, ui_style::kTextLight);
    cell->textAmountBooster =
        Aligned(pb::AddText(world, place, "TextAmountBooster", {0.5f, 0.5f}, {110, prizeY},
                            {60, 60}, "", 34, ui_style::kTextLight),
                Text::Align::Left);
    return cell;
}

}  // namespace

void RegisterRankTemplates(engine::World& world) {
    // The popup can be built more than once in a world; the template is registered the first time
    // only.
    if (world.HasTemplate(PopupRank::kRowTemplate)) return;
    world.RegisterTemplate(PopupRank::kRowTemplate,
                           [](engine::World& w, engine::GameObject* parent) {
                               // Every row leaves the template under the same name; SetupRanking
                               // renames it by position.
                               return BuildRankRow(w, parent, "RankCell")->gameObject();
                           });
}

void PopupRank::Awake() {
    // Wraps a method without arguments as a named operation with an empty result. All are
    // registered under this object, so OnDestroy can remove them with one call.
    auto reg = [this](const char* name, void (PopupRank::*fn)()) {
        engine::Operations::Register(name, this, [this, fn](const engine::OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    reg("PopupRank.UpdateView", &PopupRank::UpdateView);
    reg("PopupRank.SetupRanking", &PopupRank::SetupRanking);
    reg("PopupRank.UpdateTimeEnd", &PopupRank::UpdateTimeEnd);
    reg("PopupRank.GetReward", &PopupRank::GetReward);
    reg("PopupRank.CheckCellPlayer", &PopupRank::CheckCellPlayer);
    // Each scroll movement decides anew whether the sticky row is needed.
    if (scroll) scroll->AddListener([this](glm::vec2 pos) { OnScrollValueChange(pos); });
}

// Clearing the shared flag tells callbacks that hold a copy of it, such as the tween's end or the
// reward display's closing, that this object must no longer be touched.
void PopupRank::OnDestroy() {
    *alive_ = false;
    engine::Operations::Unregister(this);
    world().scheduler().CancelAll(this);
}

void PopupRank::OnEnable() {
    UpdateView();
    // Sets the sticky row once even if the player never scrolls.
    world().scheduler().Invoke(this, "CheckCellPlayer", 0.1f, [this] { CheckCellPlayer(); });
}

// A GetReward still waiting out its delay is dropped too. Nothing has been paid or cleared at that
// point, and the next OnEnable queues the time check again.
void PopupRank::OnDisable() {
    world().scheduler().CancelAll(this);
    if (scroll && scroll->content) {
        world().tweens().KillTarget(scroll->content->GetComponent<engine::RectTransform>());
        // The roll-down locks dragging and unlocks it on completion. A killed tween cannot be
        // relied on for that, so the lock is released here.
        scroll->vertical = true;
    }
}

// The order matters: ranking needs the names, and the time check needs both the period's start and
// the player's prize.
void PopupRank::UpdateView() {
    SetListNames();
    SetupRanking();
    world().scheduler().Invoke(this, "UpdateTimeEnd", 0.1f, [this] { UpdateTimeEnd(); });
}

void PopupRank::SetListNames() {
    const double now = Utilities::GetTimestampSeconds();
    const std::string stored = UserData::rankListName;
    if (!stored.empty()) {
        std::string problem;
        auto period = ParseRankListName(stored, &problem);
        // After a successful parse, problem is overwritten with the verdict on the period itself,
        // and an empty text means usable. After a failed parse it keeps the parser's reason for
        // the warning below.
        if (period) problem = RankPeriodProblem(*period, now);
        if (period && problem.empty()) {
            // Taken over only after both checks. Returning here leaves the store alone, so
            // reopening the popup does not move the start of the period.
            rankingNameData = std::move(*period);
            return;
        }
        engine::Debug::LogWarning(fmt::format(
            "Stored leaderboard period is unusable ({}); a new period starts", problem));
    }
    std::string error;
    std::vector<std::string> names;
    if (auto drawn = RandomNameGenerator::GetNames(world().assets(), kRankLines, &error)) {
        names = std::move(*drawn);
    } else {
        engine::Debug::LogError(error);
        // The table still needs a name on every line.
        names = RandomNameGenerator::CurrentNamesList(world().assets()).names;
        // Numbering goes on from the names at hand: with three names found, the first added one is
        // "Rival 4".
        for (int i = static_cast<int>(names.size()); i < kRankLines; ++i)
            names.push_back(fmt::format("Rival {}", i + 1));
        // Cuts a list that was longer than needed; after padding it changes nothing.
        names.resize(kRankLines);
    }
    // Shuffled before saving, so the order is settled once per period and not at each opening.
    Utilities::Shuffle(names);
    rankingNameData.listNames = std::move(names);
    rankingNameData.startedTimestampSeconds = now;
    // Saved at once, so the next call takes the stored path above with the same names and start
    // time.
    UserData::rankListName = RankListNameToJson(rankingNameData);
}

void PopupRank::DestroyLastCells() {
    if (!rankCellHolder) return;
    // Works on a copy, because destroying rows may change the holder's own list of children.
    std::vector<engine::GameObject*> rows(rankCellHolder->children().begin(),
                                          rankCellHolder->children().end());
    for (engine::GameObject* row : rows) {
        // Hidden first, so the old row is not seen among the new ones whenever its destruction
        // takes effect.
        row->SetActive(false);
        world().Destroy(row);
    }
}

void PopupRank::SetupRanking() {
    DestroyLastCells();
    // The player's data is reset before the table is rebuilt; a rank of -1 stands for no player
    // line.
    playerConfig = RankCellConfig{};
    playerRank = -1;
    playerCellPoint = 0.0f;

    std::string text, error;
    std::optional<RankDataConfig> parsed;
    // Parsing is tried only after a successful load, and both steps report through the same error
    // text.
    if (world().assets().LoadText(textRankData, text, error))
        parsed = ParseRankDataConfig(text, &error);
    if (parsed) {
        config = std::move(*parsed);
    } else {
        // The table is still built, from the config as it was before this call.
        engine::Debug::LogError(
            fmt::format("{}: {}", world().assets().Resolve(textRankData).string(), error));
    }

    Ranking ranking = RankPlayer(config, rankingNameData.listNames, UserData::score);
    shownLines = ranking.lines;
    auto* content =
        rankCellHolder ? rankCellHolder->GetComponent<engine::RectTransform>() : nullptr;
    // The content has to be as tall as all rows together, since they are placed by hand below.
    if (content) content->sizeDelta.y = static_cast<float>(shownLines.size()) * kRankRowHeight;
    for (std::size_t k = 0; k < shownLines.size(); ++k) {
        if (!rankCellHolder) break;
        engine::GameObject* row = world().Instantiate(kRowTemplate, rankCellHolder);
        if (!row) break;
        row->SetName(fmt::format("RankCell{}", k + 1));
        if (auto* rt = row->GetComponent<engine::RectTransform>()) {
            // Positions run downwards from the top, so they are negative: row 0 at 0, row 3 at
            // minus three row heights.
            rt->anchoredPosition = {0.0f, -static_cast<float>(k) * kRankRowHeight};
        }
        if (auto* cell = row->GetComponent<RankCell>()) UpdateCell(shownLines[k], cell);
    }
    playerRank = ranking.playerRank;
    playerConfig = ranking.player;
    // playerRank counts from zero, unlike the rank shown in a cell. Index 4 gives four row
    // heights, the depth at which that row was placed above.
    if (playerRank >= 0) playerCellPoint = kRankRowHeight * static_cast<float>(playerRank);

    UpdateCell(playerConfig, cellPlayer);
    // The podium repeats the first three lines, which also have their rows in the list.
    RankCell* podium[3] = {cellTop1, cellTop2, cellTop3};
    for (std::size_t i = 0; i < 3; ++i) {
        if (podium[i] && i < shownLines.size()) UpdateCell(shownLines[i], podium[i]);
    }

    if (!scroll) return;
    const float target = RankScrollTarget(playerRank, useAnimation);
    auto* contentRect =
        scroll->content ? scroll->content->GetComponent<engine::RectTransform>() : nullptr;
    // A roll-down from an earlier call would otherwise go on moving the content away from the
    // offset set below.
    if (contentRect) world().tweens().KillTarget(contentRect);
    // Without animation the list jumps to the player and can be dragged at once.
    if (!useAnimation || !contentRect) {
        scroll->vertical = true;
        scroll->SetOffset(target);
        return;
    }
    // The list rolls down to the player; the finger waits until it has arrived.
    scroll->vertical = false;
    // The roll starts 1250 units short of the target, but never above the top: a target of 2000
    // starts at 750, one of 900 at 0.
    scroll->SetOffset(std::max(0.0f, target - 1250.0f));
    // The completion callback gets the view and the flag instead of this object, and looks at the
    // flag before it uses the view.
    engine::ScrollRect* view = scroll;
    auto alive = alive_;
    // Delay and movement take half a second each, so dragging stays locked for about one second.
    engine::DOAnchorPosY(contentRect, target, 0.5f)
        .SetDelay(0.5f)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([view, alive] {
            if (*alive) view->vertical = true;
        });
}

// The score is left out on purpose of the list below: it keeps its own colour on the player's line
// as well.
void PopupRank::SetRankCellTextColor(RankCell* cell, glm::vec4 color) {
    if (!cell) return;
    for (engine::Text* t :
         {cell->textCoin, cell->textRank, cell->textPlayerName, cell->textAmountBooster}) {
        if (t) t->color = color;
    }
}

void PopupRank::UpdateCell(const RankCellConfig& data, RankCell* cell) {
    if (!cell) return;
    if (cell->textCoin) cell->textCoin->text = std::to_string(data.rewardCoin);
    if (cell->textRank) cell->textRank->text = std::to_string(data.rank);
    if (cell->textScore) cell->textScore->text = std::to_string(data.score);
    if (cell->textPlayerName) cell->textPlayerName->text = data.cellName;
    // The cell has room for one booster only, and rewardBallon goes first. Amounts of 2 and 3 show
    // 2 with spriteBalloon; 0 and 3 show 3 with spriteFind.
    const bool find = data.rewardBallon < 1;
    if (cell->textAmountBooster)
        cell->textAmountBooster->text = std::to_string(find ? data.rewardFind : data.rewardBallon);
    if (cell->imageBooster) cell->imageBooster->text = find ? spriteFind : spriteBalloon;
    // Rows, podium places and the sticky row are refilled with other lines: every look is set.
    if (cell->imageBG) cell->imageBG->color = data.isYou ? cellYou : cell->colorBG;
    SetRankCellTextColor(cell, data.isYou ? textColorYou : cell->colorText);
    // At most one medal stays on: rank 2 shows the second, and from rank 4 on all are off.
    for (int i = 0; i < 3; ++i) {
        if (auto* medal = cell->goTop3[static_cast<std::size_t>(i)])
            medal->SetActive(data.rank == i + 1);
    }
}

void PopupRank::UpdateTimeEnd() {
    // Start plus length minus now, in seconds; zero or less means that the period is over.
    const double remaining = rankingNameData.startedTimestampSeconds + kRankPeriodSeconds -
                             Utilities::GetTimestampSeconds();
    if (textEndTime) textEndTime->text = RankTimeEndText(remaining);
    // The short delay leaves the end text on screen before the prize appears. Hiding the popup in
    // that time cancels the call.
    if (remaining <= 0.0)
        world().scheduler().Invoke(this, "GetReward", 0.8f, [this] { GetReward(); });
}

// Does not look at the clock itself; UpdateTimeEnd has done so before queuing it. The prize comes
// from playerConfig, so SetupRanking must have run for this period.
void PopupRank::GetReward() {
    RewardAmounts reward;
    reward.coinReward = playerConfig.rewardCoin;
    // The booster amounts change names here: rewardBallon is paid as hammers and rewardFind as
    // swaps. Both are paid, even though a cell shows just one of them.
    reward.hammerReward = playerConfig.rewardBallon;
    reward.swapReward = playerConfig.rewardFind;
    {
        // The prize and the end of the period are one change: a crash pays both or neither.
        StoreTransaction tx;
        if (grantReward) grantReward(reward);
        // The empty text is what makes SetListNames skip the stored path and draw new names.
        UserData::rankListName = std::string();
        UserData::score = 0;
    }
    // With no rank, the sticky row's check has no player line to go by until the next UpdateView.
    playerRank = -1;
    engine::Debug::Log(
        fmt::format("Leaderboard period over: rank {} pays {} coins, {} hammers, {} swaps",
                    playerConfig.rank, reward.coinReward, reward.hammerReward, reward.swapReward));
    auto alive = alive_;
    // The display may close long after this call. The flag is tested before any member is used,
    // and a hidden popup does nothing because OnEnable will refresh it.
    std::function<void()> onClose = [this, alive] {
        if (*alive && gameObject()->activeInHierarchy()) UpdateView();
    };
    if (showReward) {
        showReward(reward, std::move(onClose));
    } else {
        // Without a display the refresh waits for the next frame instead of running inside this
        // call. It is queued under this object, so disabling cancels it.
        world().scheduler().NextFrame(std::move(onClose), this);
    }
}

void PopupRank::CheckCellPlayer() {
    if (!cellPlayer) return;
    const float y = scroll ? scroll->Offset() : 0.0f;
    // Compares the scroll offset with the depth of the player's own row, both measured from the
    // top of the list.
    const bool show = RankStickyVisible(playerRank, y, playerCellPoint);
    // Switches only on a change, since this runs for every scroll movement.
    if (cellPlayer->gameObject()->activeSelf() != show) cellPlayer->gameObject()->SetActive(show);
}

// The position passed in is not needed; the check reads the offset from the scroll view.
void PopupRank::OnScrollValueChange(glm::vec2 /*pos*/) {
    CheckCellPlayer();
}

engine::GameObject* BuildPopupRank(engine::World& world, engine::GameObject* parent) {
    using namespace engine;
    // SetupRanking creates its rows from this template and stops at the first one it cannot get.
    RegisterRankTemplates(world);
    World::Construction scope(world);
    GameObject* root = world.CreateObject("PopupRank", parent);
    root->AddComponent<RectTransform>()->Stretch();

    Image* ribbon = pb::AddPanel(world, root, "Header", {0.5f, 1.0f}, L::titlePos, L::titleSize,
                                 L::titleColor, L::titleSize.y * 0.35f);
    ribbon->shadow = 8;
    Text* title = pb::AddText(world, ribbon->gameObject(), "Title", {0.5f, 0.5f}, {0, 0},
                              L::titleSize, "Weekly Leaderboard", 60, ui_style::kTextLight);
    title->outlineColor = {0, 0, 0, 0.3f};
    // A corner radius of half the height gives the panel round ends.
    Image* pill = pb::AddPanel(world, root, "TimePanel", {0.5f, 1.0f}, L::timePos, L::timeSize,
                               {0.13f, 0.11f, 0.30f, 0.85f}, L::timeSize.y / 2);
    pb::AddIcon(world, pill->gameObject(), "IconClock", {0.5f, 0.5f}, {-L::timeSize.x / 2 + 50, 0},
                40, L::clockGlyph, ui_style::kTextLight);
    Text* time =
        pb::AddText(world, pill->gameObject(), "TextEndTime", {0.5f, 0.5f}, {30, 0},
                    {L::timeSize.x - 110, L::timeSize.y}, "", L::timeFont, ui_style::kTextLight);

    // A holder without size at the top centre, so the places keep using coordinates measured from
    // the tab's top.
    GameObject* podium = ui::CreateElement(world, "Podium", root, {0.5f, 1.0f}, {0, 0}, {0, 0});
    RankCell* second = BuildPodium(world, podium, "CellTop2", {-L::podiumSpacing, L::podiumBottom},
                                   L::podiumOther);
    RankCell* third =
        BuildPodium(world, podium, "CellTop3", {L::podiumSpacing, L::podiumBottom}, L::podiumOther);
    RankCell* first = BuildPodium(world, podium, "CellTop1", {0, L::podiumBottom}, L::podiumFirst);

    // The layout gives the list's upper edge, while the position is its centre: -665 - 447.5 =
    // -1112.5.
    ScrollRect* list = ui::CreateScrollView(world, "ScrollRank", root, {0.5f, 1.0f},
                                            {0, L::listTop - L::listSize.y / 2}, L::listSize);
    // The player's row stays at the foot of the list while the own row is out of view.
    RankCell* sticky = BuildRankRow(world, root, "CellPlayer");
    auto* stickyRect = sticky->gameObject()->GetComponent<RectTransform>();
    // The list ends at -665 - 895 = -1560. The row hangs from its top edge, so it starts one row
    // height above that and ends flush with the list.
    stickyRect->anchoredPosition = {0, L::listTop - L::listSize.y + kRankRowHeight};
    sticky->imageBG->shadow = 10;

    // Awake attaches the scroll listener only if scroll is already set, so these fields have to be
    // filled before it runs.
    auto* rank = root->AddComponent<PopupRank>();
    rank->cellPlayer = sticky;
    rank->cellTop1 = first;
    rank->cellTop2 = second;
    rank->cellTop3 = third;
    rank->scroll = list;
    // DestroyLastCells removes every child of this holder, so nothing but rows may be put into it.
    rank->rankCellHolder = list->content;
    // The two booster glyphs match what GetReward pays: the hammer for rewardBallon and the swap
    // sign for rewardFind.
    rank->spriteBalloon = ui_style::Icon(L::hammerGlyph);
    rank->spriteFind = ui_style::Icon(L::swapGlyph);
    rank->cellYou = L::youColor;
    rank->textColorYou = L::youText;
    rank->textEndTime = time;
    return root;
}

}  // namespace tessel

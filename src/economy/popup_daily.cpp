/*
 * Loads the daily gift cells, builds their popup and pays each cell's reward once until its flag
 * is reset. A press on a cell leads to OnReward, directly for a free cell or through a rewarded
 * video; it shows the reward, stores the flag, pays, and then tells the coin counter and the home
 * badge. The flags live in the key-value store under the cell's id, so the static reset and badge
 * checks work from the authored cells without a popup. The parser and the builder share
 * RewardLines, which keeps the checked and the drawn rewards in step.
 */
#include "economy/popup_daily.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "data/analytics_event.h"
#include "economy/coin_image.h"
#include "economy/data_model_reward_json.h"
#include "economy/popup_quest_gift_reward.h"
#include "economy/reward_style.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "services/ad_bridge.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"

namespace tessel {

namespace S = reward_style;
namespace P = popup_builder;
using namespace engine;

namespace {

// The daily gift popup in layout units of the 1080 x 1920 canvas, from the card's centre.
struct DailyLayout {
    static constexpr glm::vec2 cardSize{1000.0f, 1240.0f};
    static constexpr float infoY = 460.0f;
    static constexpr float infoFont = 44.0f;
    static constexpr int columns = 3;
    static constexpr glm::vec2 cellSize{290.0f, 440.0f};
    // The step is the cell size plus the gap: 20 units between columns and 30 between rows. Three
    // columns take 2 x 310 + 290 = 910 of the card's 1000 units.
    static constexpr glm::vec2 cellStep{310.0f, 470.0f};
    // The second row is centred at 160 - 470 = -310 and ends at -530, inside the card's lower edge
    // at -620.
    static constexpr float firstCellY = 160.0f;
    static constexpr float rewardSpacing = 84.0f;
    static constexpr glm::vec2 rewardSize{260.0f, 80.0f};
    static constexpr float rewardIcon = 56.0f;
    static constexpr float rewardFont = 44.0f;
    static constexpr float rewardCentre = 70.0f;  // middle of the reward lines, from the cell's
    static constexpr glm::vec2 buttonPos{0.0f, -150.0f};
    static constexpr glm::vec2 buttonSize{250.0f, 104.0f};
    static constexpr float buttonFont = 40.0f;
    static constexpr float doneIcon = 84.0f;
};
using L = DailyLayout;

// A cell shows at most this many kinds of reward; the card holds two rows of cells.
constexpr int kCellRewardKinds = 3;
// A seventh cell would open a third row centred at -780, below the card, so the parser refuses it.
constexpr std::size_t kMaxCells = 2 * DailyLayout::columns;

struct RewardLine {
    unsigned glyph;
    glm::vec4 color;
    std::string text;
};

// Gives one line for each kind of reward above zero, in the order they are drawn. The parser
// counts these lines and BuildCell draws them, so a new kind added here is both checked and shown.
std::vector<RewardLine> RewardLines(const DataModelReward& r) {
    std::vector<RewardLine> lines;
    auto add = [&](int amount, unsigned glyph, glm::vec4 color) {
        if (amount > 0) lines.push_back({glyph, color, "+" + std::to_string(amount)});
    };
    add(r.coinReward, S::kCoinGlyph, S::kCoinColor);
    add(r.hammerReward, S::kHammerGlyph, S::kHammerColor);
    add(r.swapReward, S::kSwapGlyph, S::kSwapColor);
    add(r.shuffleReward, S::kShuffleGlyph, S::kShuffleColor);
    // This amount is a time in seconds, so it gets its own wording instead of a plain "+" and
    // number.
    if (r.unlimitHeartSecondsReward > 0) {
        lines.push_back(
            {S::kHeartGlyph, S::kHeartColor, UnlimitHeartRewardText(r.unlimitHeartSecondsReward)});
    }
    return lines;
}

// Logs just the first problem; ValidateDailyGiftFile returns the full list. Callers must test the
// result, which is empty when the asset was refused.
std::optional<std::vector<DailyCellData>> Load(World& world) {
    DailyGiftLoadResult loaded = LoadDailyGift(world.assets());
    if (!loaded.cells) {
        Debug::LogError(fmt::format("daily gift hidden: {}",
                                    loaded.errors.empty() ? "no cells" : loaded.errors[0]));
    }
    return std::move(loaded.cells);
}

}  // namespace

// ---- the asset
// ------------------------------------------------------------------------------------

DailyGiftLoadResult ParseDailyGift(std::string_view text, std::string_view fileName) {
    DailyGiftLoadResult result;
    auto fail = [&](std::string_view path, std::string_view problem) {
        result.errors.push_back(fmt::format("{}: {}: {}", fileName, path, problem));
    };
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.errors.push_back(fmt::format("{}: not a JSON object", fileName));
        return result;
    }
    auto list = root.find("dailyCells");
    if (list == root.end() || !list->is_array() || list->empty()) {
        fail("dailyCells", "must be a list of at least one cell");
        // Without a list there is nothing further to check. Too many cells, by contrast, is only
        // noted, and the cells are still checked one by one.
        return result;
    }
    if (list->size() > kMaxCells) {
        fail("dailyCells",
             fmt::format("holds {} cells, the popup shows at most {}", list->size(), kMaxCells));
    }
    std::vector<DailyCellData> cells;
    std::set<int> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        const std::string path = fmt::format("dailyCells[{}]", i);
        if (!entry.is_object()) {
            fail(path, "must be an object");
            continue;
        }
        DailyCellData cell;
        if (!entry.contains("id")) {
            fail(path + ".id", "missing");
        } else {
            // An id that could not be read is left out of the set, so it is reported once and not
            // also as a duplicate.
            const std::size_t before = result.errors.size();
            cell.id = ReadAmount(entry, "id", fileName, path, result.errors, -1);
            if (result.errors.size() == before && !ids.insert(cell.id).second) {
                fail(path + ".id", fmt::format("{} is used by another cell", cell.id));
            }
        }
        // The field may be left out, and the cell is then free.
        if (auto video = entry.find("isVideo"); video != entry.end()) {
            if (!video->is_boolean()) {
                fail(path + ".isVideo", "must be true or false");
            } else {
                cell.isVideo = video->get<bool>();
            }
        }
        auto reward = entry.find("rewardConfig");
        if (reward == entry.end()) {
            fail(path + ".rewardConfig", "missing");
        } else {
            const std::size_t before = result.errors.size();
            cell.rewardConfig =
                ReadDataModelReward(*reward, fileName, path + ".rewardConfig", result.errors);
            // Only a reward that was read without a problem is counted, so a mistyped amount does
            // not also show up as a cell that pays nothing.
            if (result.errors.size() == before) {
                // Counts kinds, not amounts: one coin, one hammer, one swap and one shuffle make 4
                // and are refused, while 500 coins alone make 1.
                const auto kinds = RewardLines(cell.rewardConfig).size();
                if (kinds == 0) {
                    fail(path + ".rewardConfig", "the cell pays nothing");
                } else if (kinds > kCellRewardKinds) {
                    fail(path + ".rewardConfig",
                         fmt::format("{} kinds of reward, a cell shows at most {}", kinds,
                                     kCellRewardKinds));
                }
            }
        }
        cells.push_back(cell);
    }
    // One problem in one cell withholds them all, so the popup is never built from part of the
    // list.
    if (result.errors.empty()) result.cells = std::move(cells);
    return result;
}

DailyGiftLoadResult LoadDailyGift(const engine::Assets& assets) {
    return engine::LoadAndParse<DailyGiftLoadResult>(
        assets, kDailyGiftAsset, [](const std::string& text, const std::string& file) {
            return ParseDailyGift(text, file);
        });
}

std::vector<std::string> ValidateDailyGiftFile(const std::filesystem::path& assetsRoot) {
    std::string text, error;
    if (!engine::ReadAssetFile(assetsRoot, kDailyGiftAsset, text, error)) return {error};
    return ParseDailyGift(text, std::string(kDailyGiftAsset) + ".json").errors;
}

// ---- one cell
// -------------------------------------------------------------------------------------

std::string DailyCell::ClaimedKey(int cellId) {
    // The flag belongs to the id and not to the cell's place in the list: cells can be reordered
    // freely, but a cell given a new id no longer finds its old flag.
    return fmt::format("{}{}", keynameDailyCellClaimed, cellId);
}

// The view is refreshed on each showing because the static resets change only the store and leave
// cells that are already built as they were.
void DailyCell::OnEnable() {
    UpdateView();
    AnalyticsEvent::LogEvent("popup_show_daily_gift");
}

void DailyCell::OnDestroy() {
    // The video callback holds this cell and may arrive after it is gone, so the guard around it
    // is revoked here.
    guard_.Revoke();
}

bool DailyCell::IsClaimed() const {
    return Store().GetInt(ClaimedKey(id), 0) == 1;
}

void DailyCell::SetClaimed(bool isClaimed) {
    Store().SetInt(ClaimedKey(id), isClaimed ? 1 : 0);
    UpdateView();
}

void DailyCell::UpdateView() {
    const bool claimed = IsClaimed();
    // BuildCell adds this component before it makes the button and the done mark, so either
    // pointer can still be null.
    if (goDone) goDone->SetActive(claimed);
    if (goButtonCollect) goButtonCollect->SetActive(!claimed);
}

// The press is logged whether or not it pays; OnReward decides about the payment.
void DailyCell::OnCollectFreeTapped() {
    OnReward();
    AnalyticsEvent::LogEvent("daily_gift_free_tapped");
}

void DailyCell::OnCollectAdTapped() {
    // A collected cell must not cost the player another video. Without an ad bridge nothing is
    // paid either, yet the press is still logged.
    if (!IsClaimed() && ADBridge::instance) {
        ADBridge::instance->ShowRewarded(fmt::format("daily_gift_reward_{}", id),
                                         guard_.Wrap([this] { OnReward(); }));
    }
    AnalyticsEvent::LogEvent("daily_gift_ad_tapped");
}

void DailyCell::OnReward() {
    // Two presses before the button hides, or a video that ends after the cell was taken,
    // find the flag already set.
    if (IsClaimed()) return;
    if (giftReward) giftReward->Show(rewardConfig);
    {
        // The flag and the payment share one transaction, so the store does not keep one without
        // the other. The block closes it before the counter and the listener run.
        StoreTransaction tx;
        SetClaimed(true);
        rewardConfig.OnReward();
    }
    if (CoinImage::instance) CoinImage::instance->Refresh();
    // Runs last, so a listener that asks HasFreeGift already finds this cell collected.
    if (actionCollected) actionCollected();
}

// ---- the popup
// ------------------------------------------------------------------------------------

PopupDaily::PopupDaily() {
    // Both operations are registered under this object as owner, which lets one Unregister call
    // drop them together. An empty string reports success, any other text the problem.
    Operations::Register("PopupDaily.Show", this, [this](const OperationArgs&) {
        gameObject()->SetActive(true);
        return std::string();
    });
    // The cell's own button: free or video, as authored.
    Operations::Register("PopupDaily.OnCollectTapped", this, [this](const OperationArgs& args) {
        long long index = 0;
        if (!Operations::IntArg(args, 0, index)) return std::string("needs the cell index");
        // The argument is the position in dailyCells, not the authored id: with ids 3, 7 and 9,
        // index 1 means the cell with id 7.
        if (index < 0 || index >= static_cast<long long>(dailyCells.size())) {
            return fmt::format("no daily cell {}", index);
        }
        DailyCell* cell = dailyCells[static_cast<std::size_t>(index)];
        // Takes the same two paths as the button's listener, so the checks for a collected cell
        // hold here too.
        if (cell->isVideo) {
            cell->OnCollectAdTapped();
        } else {
            cell->OnCollectFreeTapped();
        }
        return std::string();
    });
}

// The registered handlers capture this object and must not outlive it, so they are dropped here as
// well as in OnDestroy.
PopupDaily::~PopupDaily() {
    Operations::Unregister(this);
}

void PopupDaily::OnDestroy() {
    Operations::Unregister(this);
}

void PopupDaily::OnEnable() {
    AnalyticsEvent::LogEvent("popup_show_daily_reward");
}

// Works on the built cells and redraws each one, so an open popup changes at once. The transaction
// groups the writes of all cells.
void PopupDaily::ResetClaimed() {
    StoreTransaction tx;
    for (DailyCell* cell : dailyCells) cell->SetClaimed(false);
}

// Writes only the store, for use when no popup is at hand. A popup that is already built shows the
// change the next time it is enabled.
void PopupDaily::ResetClaimed(const std::vector<DailyCellData>& cells) {
    StoreTransaction tx;
    for (const DailyCellData& cell : cells) Store().SetInt(DailyCell::ClaimedKey(cell.id), 0);
}

bool PopupDaily::ResetClaimed(World& world) {
    std::optional<std::vector<DailyCellData>> cells = Load(world);
    if (!cells) return false;
    ResetClaimed(*cells);
    return true;
}

bool PopupDaily::HasFreeGift(const std::vector<DailyCellData>& cells) {
    for (const DailyCellData& cell : cells) {
        // Video cells never count, so the badge can be off while some of them are still
        // uncollected. The test matches IsClaimed: only a stored 1 means collected.
        if (!cell.isVideo && Store().GetInt(DailyCell::ClaimedKey(cell.id), 0) != 1) return true;
    }
    return false;
}

bool PopupDaily::HasFreeGift(World& world) {
    std::optional<std::vector<DailyCellData>> cells = Load(world);
    // A refused asset counts as no free gift, so the badge does not point at a popup that cannot
    // be built.
    return cells && HasFreeGift(*cells);
}

// ---- building
// -------------------------------------------------------------------------------------

namespace {

DailyCell* BuildCell(World& world, GameObject* card, const DailyCellData& data, int index,
                     PopupQuestGiftReward* reward) {
    const int column = index % L::columns;
    const int row = index / L::columns;
    // The index fills rows from the left: index 4 is column 1, row 1, placed at x = 310 x (1 - 1)
    // = 0 and y = 160 - 470 = -310. The halved column count is a whole-number division, so the
    // grid is centred only for an odd number of columns.
    const glm::vec2 at{L::cellStep.x * static_cast<float>(column - (L::columns - 1) / 2),
                       L::firstCellY - L::cellStep.y * static_cast<float>(row)};
    Image* panel = P::AddPanel(world, card, fmt::format("DailyCell{}", data.id), {0.5f, 0.5f}, at,
                               L::cellSize, S::kRowColor, 36.0f);
    panel->outlineWidth = 4.0f;
    panel->outlineColor = data.isVideo ? ui_style::kButtonBlue : ui_style::kButtonGreen;
    GameObject* go = panel->gameObject();
    auto* cell = go->AddComponent<DailyCell>();
    cell->id = data.id;
    cell->isVideo = data.isVideo;
    cell->rewardConfig = data.rewardConfig;
    cell->giftReward = reward;

    const std::vector<RewardLine> lines = RewardLines(data.rewardConfig);
    // Centres the block of lines on rewardCentre: two lines sit at 70 + 84 / 2 = 112 and at 28.
    // There must be at least one line, which the parser ensures, because size() - 1 is unsigned
    // and would wrap at zero.
    const float top =
        L::rewardCentre + L::rewardSpacing * static_cast<float>(lines.size() - 1) / 2.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float y = top - L::rewardSpacing * static_cast<float>(i);
        GameObject* line = ui::CreateElement(world, fmt::format("Reward{}", i), go, {0.5f, 0.5f},
                                             {0.0f, y}, L::rewardSize);
        Text* icon = P::AddIcon(world, line, "Icon", {0.0f, 0.5f}, {L::rewardIcon * 0.75f, 0.0f},
                                L::rewardIcon, lines[i].glyph, lines[i].color);
        // The bolt is a child of the heart icon, so it stays centred on it; it sets unlimited
        // lives apart from a plain heart.
        if (lines[i].glyph == S::kHeartGlyph) {
            P::AddIcon(world, icon->gameObject(), "Bolt", {0.5f, 0.5f}, {0.0f, 2.0f},
                       L::rewardIcon * 0.45f, S::kBoltGlyph, ui_style::kTextLight);
        }
        // The text takes what the icon leaves: it starts at 56 x 1.5 = 84, is 260 - 84 = 176 wide,
        // and so has its centre at 172 from the line's left edge.
        const float textX = L::rewardIcon * 1.5f;
        const float textWidth = L::rewardSize.x - textX;
        P::AddText(world, line, "Text", {0.0f, 0.5f}, {textX + textWidth / 2.0f, 0.0f},
                   {textWidth, L::rewardSize.y}, lines[i].text, L::rewardFont, ui_style::kTextDark);
    }

    Button* button =
        data.isVideo
            ? P::IconButton(world, go, "ButtonCollect", {0.5f, 0.5f}, L::buttonPos, L::buttonSize,
                            ui_style::kButtonBlue, S::kVideoGlyph, "Free", L::buttonFont)
            : P::IconButton(world, go, "ButtonCollect", {0.5f, 0.5f}, L::buttonPos, L::buttonSize,
                            ui_style::kButtonGreen, 0, "Collect", L::buttonFont);
    if (data.isVideo) {
        button->AddListener([cell] { cell->OnCollectAdTapped(); });
    } else {
        button->AddListener([cell] { cell->OnCollectFreeTapped(); });
    }
    cell->goButtonCollect = button->gameObject();
    // The done mark takes the button's exact place and size; UpdateView shows one of the two at a
    // time.
    GameObject* done =
        ui::CreateElement(world, "Done", go, {0.5f, 0.5f}, L::buttonPos, L::buttonSize);
    P::AddIcon(world, done, "Icon", {0.5f, 0.5f}, {-70.0f, 0.0f}, L::doneIcon * 0.7f,
               S::kCheckGlyph, S::kDoneColor);
    P::AddText(world, done, "Text", {0.5f, 0.5f}, {30.0f, 0.0f}, {150.0f, L::buttonSize.y}, "Done",
               L::buttonFont, S::kDoneColor);
    // Only a starting state: OnEnable sets the real one from the stored flag.
    done->SetActive(false);
    cell->goDone = done;
    return cell;
}

}  // namespace

GameObject* BuildPopupDailyGift(World& world, GameObject* canvas, PopupQuestGiftReward* reward) {
    std::optional<std::vector<DailyCellData>> cells = Load(world);
    // Loading comes first, so a refused asset leaves no half-built popup under the canvas.
    if (!cells) return nullptr;
    P::PopupParts parts = P::MakePopup(world, canvas, "PopupDaily", L::cardSize, "DAILY GIFT",
                                       ui_style::kButtonOrange);
    auto* popup = parts.root->AddComponent<PopupDaily>();
    P::AddText(world, parts.content, "TextInfo", {0.5f, 0.5f}, {0.0f, L::infoY}, {860.0f, 80.0f},
               "A new gift every day", L::infoFont, ui_style::kTextDark, Text::Font::Regular);
    for (std::size_t i = 0; i < cells->size(); ++i) {
        DailyCell* cell = BuildCell(world, parts.content, (*cells)[i], static_cast<int>(i), reward);
        // The popup's callback is looked up when a cell pays, not copied now, so the owner may set
        // it after this function returns.
        cell->actionCollected = [popup] {
            if (popup->actionNotiChanged) popup->actionNotiChanged();
        };
        // Keeps the order of the asset, which is also the order of the indexes that
        // PopupDaily.OnCollectTapped takes.
        popup->dailyCells.push_back(cell);
    }
    return parts.root;
}

}  // namespace tessel

/*
 * Builds the packs screen from the packs asset and grants the pack of the cell that is chosen. A
 * tap passes from the button to the cell, which checks that it is available, applies the
 * pack-number rule, pays the contents, shows them on the reward display and redraws its own
 * button. Whether a cell is open is read from the user and service data rather than kept in the
 * cell. While shown, the screen listens for the no-ads event, because a change in the ad state can
 * open or lock several cells together.
 */
#include "economy/popup_shop.h"

#include <fmt/format.h>

#include <string>

#include "data/analytics_event.h"
#include "data/event_name_const.h"
#include "data/service_data.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "economy/popup_quest_gift_reward.h"
#include "economy/reward_style.h"
#include "engine/log.h"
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

// The packs screen in layout units of the 1080 x 1920 canvas, from the screen's centre.
struct ShopLayout {
    static constexpr float titleY = 700.0f;
    static constexpr glm::vec2 titleSize{900.0f, 120.0f};
    static constexpr float titleFont = 80.0f;
    static constexpr float firstCellY = 540.0f;
    static constexpr glm::vec2 cellSize{1000.0f, 200.0f};
    static constexpr float cellStep = 216.0f;
    static constexpr float cellRadius = 36.0f;
    static constexpr glm::vec2 headPos{-470.0f, 46.0f};  // left edge of the heading
    // The box spans -470 to 210 from the cell's centre, 10 units short of the button, whose left
    // edge is at 500 - 150 - 130 = 220.
    static constexpr glm::vec2 headSize{680.0f, 70.0f};
    static constexpr float headFont = 46.0f;
    static constexpr float chipsY = -40.0f;
    static constexpr float chipsLeft = -470.0f;
    static constexpr float chipIcon = 50.0f;
    static constexpr float chipFont = 38.0f;
    static constexpr float chipCharWidth = 26.0f;
    static constexpr float chipGap = 24.0f;
    static constexpr glm::vec2 buttonPos{-150.0f, 0.0f};  // from the cell's right edge
    static constexpr glm::vec2 buttonSize{260.0f, 120.0f};
    static constexpr float buttonFont = 44.0f;
    static constexpr float lockedFont = 34.0f;
    static constexpr unsigned adGlyph = 0xF05E;  // ban
    static constexpr unsigned starterGlyph = 0xF005;
    static constexpr glm::vec4 cellColor{0.98f, 0.96f, 1.0f, 1.0f};
    static constexpr glm::vec4 starterColor{1.0f, 0.95f, 0.80f, 1.0f};
    static constexpr glm::vec4 noAdsColor{0.93f, 0.90f, 1.0f, 1.0f};
};
using L = ShopLayout;

struct Chip {
    unsigned glyph;
    glm::vec4 color;
    std::string text;
};

// Lists what a cell shows of its pack, in a fixed order, with amounts of zero left out. A no-ads
// pack has a single text chip and returns early, so its amounts are not looked at. A pack with 100
// coins, 1 hammer, 2 swaps and 3 shuffles gives four chips reading 100, 1, 2 and 3.
std::vector<Chip> Chips(const PackRewardData& pack) {
    std::vector<Chip> chips;
    if (pack.type == PackRewardType::noads) {
        chips.push_back({L::adGlyph, ui_style::kButtonRed, "No more ads"});
        return chips;
    }
    auto add = [&](int amount, unsigned glyph, glm::vec4 color) {
        if (amount > 0) chips.push_back({glyph, color, fmt::format("{}", amount)});
    };
    add(pack.coin, S::kCoinGlyph, S::kCoinColor);
    add(pack.hammer, S::kHammerGlyph, S::kHammerColor);
    add(pack.swap, S::kSwapGlyph, S::kSwapColor);
    add(pack.shuffle, S::kShuffleGlyph, S::kShuffleColor);
    if (pack.unlimitHeartSeconds > 0) {
        // The cuts below touch only the sign and the spaces at the end, so "+1 day 1h " becomes "1
        // day 1h" with its inner spaces kept.
        std::string time = UnlimitHeartRewardText(pack.unlimitHeartSeconds);
        // "+1h " reads "1h" in a chip.
        time.erase(0, 1);
        while (!time.empty() && time.back() == ' ') time.pop_back();
        chips.push_back({S::kHeartGlyph, S::kHeartColor, time});
    }
    return chips;
}

const char* LockedLabel(PackRewardType type) {
    switch (type) {
        case PackRewardType::fullpack:
            return "Owned";
        case PackRewardType::noads:
            return "Ads off";
        default:
            return "Closed";
    }
}

}  // namespace

// ---- one cell
// -------------------------------------------------------------------------------------

bool ShopPackController::IsAvailable() const {
    if (packRewardData.type == PackRewardType::fullpack) return !UserData::isStarterPackGranted;
    return !ServiceData::noAds;
}

void ShopPackController::UpdateView() {
    UpdateButtonAvailable();
}

void ShopPackController::UpdateButtonAvailable() {
    if (!button) return;
    const bool available = IsAvailable();
    // A locked cell refuses the press as well as looking idle, and OnChooseTapped repeats the
    // check for calls that bypass the button.
    button->interactable = available;
    const glm::vec4 on = packRewardData.type == PackRewardType::fullpack ? ui_style::kButtonOrange
                                                                         : ui_style::kButtonGreen;
    if (auto* image = button->gameObject()->GetComponent<Image>()) {
        image->color = available ? on : S::kButtonIdle;
    }
    if (Text* label = P::ButtonLabel(button)) {
        label->text = available ? "Get" : LockedLabel(packRewardData.type);
        label->fontSize = available ? L::buttonFont : L::lockedFont;
    }
}

void ShopPackController::GrantReward() {
    // The no-ads pack has nothing to pay here; its effect comes from GrantPackNumber, so no reward
    // display opens.
    if (packRewardData.type == PackRewardType::noads) return;
    const DataModelReward reward = packRewardData.AsReward();
    {
        // The contents and the starter flag are written within one transaction, since a pack paid
        // without its flag could be granted again.
        StoreTransaction tx;
        reward.OnReward();
        if (packRewardData.type == PackRewardType::fullpack) UserData::isStarterPackGranted = true;
    }
    if (CoinImage::instance) CoinImage::instance->Refresh();
    // The link to the screen is null until the screen sets it, and the screen may have been built
    // without a display; the pack is paid either way.
    PopupQuestGiftReward* display = popupShop ? popupShop->giftReward : nullptr;
    if (display) display->Show(reward);
}

void ShopPackController::OnChooseTapped() {
    // A second press before the cell redraws finds it locked.
    if (!IsAvailable()) return;
    {
        // Spans both grants, so GrantReward's own transaction opens inside this one.
        StoreTransaction tx;
        GrantPackNumber(packRewardData.packId);
        GrantReward();
    }
    // Granting the starter pack does not change the ad state, so its cell has to be redrawn here
    // to lock at once.
    UpdateButtonAvailable();
}

// ---- the screen
// -----------------------------------------------------------------------------------

PopupShop::PopupShop() {
    // The tap operation takes the cell's place in listCells, counted from 0. It returns an empty
    // string once the tap has been passed on and a message otherwise, and it respects the button's
    // lock as a real press would.
    Operations::Register("PopupShop.OnCellTapped", this, [this](const OperationArgs& args) {
        long long index = 0;
        if (!Operations::IntArg(args, 0, index)) return std::string("needs the cell index");
        if (index < 0 || index >= static_cast<long long>(listCells.size())) {
            return fmt::format("no pack cell {}", index);
        }
        ShopPackController* cell = listCells[static_cast<std::size_t>(index)];
        if (cell->button && !cell->button->IsInteractable()) {
            return fmt::format("pack cell {} is locked", index);
        }
        cell->OnChooseTapped();
        return std::string();
    });
}

PopupShop::~PopupShop() {
    Operations::Unregister(this);
}

void PopupShop::OnDestroy() {
    Operations::Unregister(this);
}

void PopupShop::Start() {
    UpdateView();
}

void PopupShop::OnEnable() {
    // The flag keeps one listener per showing, so that the single stored token is enough to remove
    // it.
    if (!listening_) {
        noAdsToken_ =
            world().events().Listen(EventNameConst::refreshNoAdsUI, [this] { UpdateView(); });
        listening_ = true;
    }
    AnalyticsEvent::LogEvent("shop_screen_view");
}

void PopupShop::OnDisable() {
    if (listening_) {
        world().events().StopListening(EventNameConst::refreshNoAdsUI, noAdsToken_);
        listening_ = false;
    }
    // Boosters may have been gained here, so views that show their counts are told to redraw when
    // the screen hides.
    world().events().Emit(EventNameConst::refreshViewBooster);
}

void PopupShop::UpdateView() {
    for (ShopPackController* cell : listCells) {
        cell->popupShop = this;
        cell->UpdateView();
    }
}

// ---- building
// -------------------------------------------------------------------------------------

namespace {

ShopPackController* BuildCell(World& world, GameObject* screen, const PackRewardData& pack,
                              int index) {
    const glm::vec4 color = pack.type == PackRewardType::fullpack ? L::starterColor
                            : pack.type == PackRewardType::noads  ? L::noAdsColor
                                                                  : L::cellColor;
    // Cells run downward from 540 in steps of 216: index 2 sits at 540 - 432 = 108. With a height
    // of 200 this leaves 16 units between neighbours.
    Image* panel = P::AddPanel(world, screen, fmt::format("PackCell{}", index), {0.5f, 0.5f},
                               {0.0f, L::firstCellY - L::cellStep * static_cast<float>(index)},
                               L::cellSize, color, L::cellRadius);
    panel->shadow = 6.0f;
    if (pack.type == PackRewardType::fullpack) {
        panel->outlineWidth = 5.0f;
        panel->outlineColor = ui_style::kButtonOrange;
    }
    GameObject* go = panel->gameObject();
    auto* cell = go->AddComponent<ShopPackController>();
    // A copy, because the loaded packs are gone once BuildPopupShop returns.
    cell->packRewardData = pack;

    // The text is placed by its centre, so half its width is added to the left edge: -470 + 340 =
    // -130.
    Text* head = P::AddText(world, go, "Title", {0.5f, 0.5f},
                            {L::headPos.x + L::headSize.x / 2.0f, L::headPos.y}, L::headSize,
                            pack.title, L::headFont, ui_style::kTextDark);
    head->align = Text::Align::Left;
    float x = L::chipsLeft;
    const std::vector<Chip> chips = Chips(pack);
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const Chip& chip = chips[i];
        GameObject* box = ui::CreateElement(world, fmt::format("Content{}", i), go, {0.5f, 0.5f},
                                            {0.0f, L::chipsY}, {10.0f, 10.0f});
        Text* icon = P::AddIcon(world, box, "Icon", {0.5f, 0.5f}, {x + L::chipIcon / 2.0f, 0.0f},
                                L::chipIcon, chip.glyph, chip.color);
        if (chip.glyph == S::kHeartGlyph) {
            // The bolt marks unlimited lives.
            P::AddIcon(world, icon->gameObject(), "Bolt", {0.5f, 0.5f}, {0.0f, 2.0f},
                       L::chipIcon * 0.45f, S::kBoltGlyph, ui_style::kTextLight);
        }
        // For "100" the width is 26 * 3 + 8 = 86, and x then advances by 50 + 10 + 86 + 24 = 170,
        // from -470 to -300. The size counts bytes, which matches the characters as long as the
        // text is plain ASCII.
        const float textWidth = L::chipCharWidth * static_cast<float>(chip.text.size()) + 8.0f;
        Text* text = P::AddText(world, box, "Text", {0.5f, 0.5f},
                                {x + L::chipIcon + 10.0f + textWidth / 2.0f, 0.0f},
                                {textWidth, 60.0f}, chip.text, L::chipFont, ui_style::kTextDark);
        text->align = Text::Align::Left;
        x += L::chipIcon + 10.0f + textWidth + L::chipGap;
    }
    Button* button = P::IconButton(world, go, "ButtonGet", {1.0f, 0.5f}, L::buttonPos,
                                   L::buttonSize, ui_style::kButtonGreen, 0, "Get", L::buttonFont);
    button->AddListener([cell] { cell->OnChooseTapped(); });
    cell->button = button;
    return cell;
}

}  // namespace

GameObject* BuildPopupShop(World& world, GameObject* parent, PopupQuestGiftReward* reward) {
    PacksLoadResult loaded = LoadPacks(world.assets());
    // Without valid packs there is no screen at all, so callers must accept a null result.
    if (!loaded.content) {
        Debug::LogError(fmt::format("packs screen hidden: {}",
                                    loaded.errors.empty() ? "no cells" : loaded.errors[0]));
        return nullptr;
    }
    GameObject* root = world.CreateObject("PopupShop", parent);
    root->AddComponent<RectTransform>()->Stretch();
    auto* shop = root->AddComponent<PopupShop>();
    shop->giftReward = reward;
    // The list is centred and 2 * 700 + 120 = 1520 high, just enough to reach the top of the title
    // at 760 and the same distance below the centre.
    GameObject* list = ui::CreateElement(world, "Cells", root, {0.5f, 0.5f}, {0.0f, 0.0f},
                                         {L::cellSize.x, 2.0f * L::titleY + L::titleSize.y});
    Text* title = P::AddText(world, list, "Title", {0.5f, 0.5f}, {0.0f, L::titleY}, L::titleSize,
                             "SHOP", L::titleFont, ui_style::kTextLight);
    title->outlineColor = {0.0f, 0.0f, 0.0f, 0.25f};
    const std::vector<PackRewardData>& cells = loaded.content->cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        ShopPackController* cell = BuildCell(world, list, cells[i], static_cast<int>(i));
        cell->popupShop = shop;
        shop->listCells.push_back(cell);
    }
    return root;
}

}  // namespace tessel

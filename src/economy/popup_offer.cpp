/*
 * Builds the offer popup from the packs asset and grants its bundle when the player taps the
 * button. BuildPopupOffer copies the bundle into a PopupOffer and draws one row per granted
 * amount; OnChooseTapped later pays from that copy, refreshes the coin counter, opens the reward
 * display and announces the booster change. Both go through Granted, so the rows, the payment and
 * the display agree on what is given.
 */
#include "economy/popup_offer.h"

#include <fmt/format.h>

#include <cctype>
#include <string>
#include <vector>

#include "data/analytics_event.h"
#include "data/event_name_const.h"
#include "economy/coin_image.h"
#include "economy/pack_reward.h"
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

// The offer popup in layout units of the 1080 x 1920 canvas, from the card's centre.
struct OfferLayout {
    static constexpr glm::vec2 cardSize{860.0f, 1080.0f};
    static constexpr glm::vec2 iconPos{0.0f, 270.0f};
    static constexpr float icon = 200.0f;
    static constexpr float rowsTop = 60.0f;
    static constexpr float rowStep = 130.0f;
    // Half the distance between the two column centres. With rows 320 wide, each column covers 20
    // to 340 from the centre line, leaving a gap of 40.
    static constexpr float columnX = 180.0f;
    static constexpr glm::vec2 rowSize{320.0f, 110.0f};
    static constexpr float rowIcon = 70.0f;
    static constexpr float rowFont = 54.0f;
    static constexpr glm::vec2 buttonPos{0.0f, -380.0f};
    static constexpr glm::vec2 buttonSize{560.0f, 150.0f};
    static constexpr float buttonFont = 60.0f;
};
using L = OfferLayout;

struct Row {
    unsigned glyph;
    glm::vec4 color;
    int amount;
};

// What the offer grants: its coins and boosters.
DataModelReward Granted(const DataModelReward& bundle) {
    // Works on a copy, so the caller's bundle keeps its unlimited-lives time.
    DataModelReward granted = bundle;
    granted.unlimitHeartSecondsReward = 0;
    return granted;
}

}  // namespace

PopupOffer::PopupOffer() {
    Operations::Register("PopupOffer.Show", this, [this](const OperationArgs&) {
        gameObject()->SetActive(true);
        return std::string();
    });
    Operations::Register("PopupOffer.OnChooseTapped", this, [this](const OperationArgs&) {
        // An operation can arrive without a tap on screen, so a closed offer is refused here. The
        // text is the reason; an empty string means success.
        if (!gameObject()->activeInHierarchy()) return std::string("the offer is not open");
        OnChooseTapped();
        return std::string();
    });
}

PopupOffer::~PopupOffer() {
    Operations::Unregister(this);
}

void PopupOffer::OnDestroy() {
    Operations::Unregister(this);
}

void PopupOffer::OnEnable() {
    AnalyticsEvent::LogEvent("popup_show_offer");
}

void PopupOffer::OnDisable() {
    AnalyticsEvent::LogEvent("popup_hide_offer");
}

void PopupOffer::OnChooseTapped() {
    const DataModelReward granted = Granted(dataModelReward);
    {
        // The pack number and the bundle are granted inside one transaction. The braces end it
        // before the views below are told of the new amounts.
        StoreTransaction tx;
        GrantPackNumber(packId);
        granted.OnReward();
    }
    if (CoinImage::instance) CoinImage::instance->Refresh();
    // Gets the reduced bundle, so no row appears for lives that were not paid. No close callback
    // is passed, which also clears one left by an earlier caller.
    if (popupQuestGiftReward) popupQuestGiftReward->Show(granted);
    world().events().Emit(EventNameConst::refreshViewBooster);
}

GameObject* BuildPopupOffer(World& world, GameObject* canvas, PopupQuestGiftReward* reward) {
    PacksLoadResult loaded = LoadPacks(world.assets());
    if (!loaded.content) {
        Debug::LogError(
            fmt::format("offer hidden: {}", loaded.errors.empty() ? "no offer" : loaded.errors[0]));
        return nullptr;
    }
    // Refers into loaded, which lives only until this function returns, so the popup keeps its own
    // copy of the bundle.
    const OfferData& offer = loaded.content->offer;
    std::string title = offer.title;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    P::PopupParts parts =
        P::MakePopup(world, canvas, "PopupOffer", L::cardSize, title, ui_style::kButtonOrange);
    auto* popup = parts.root->AddComponent<PopupOffer>();
    popup->dataModelReward = offer.dataModelReward;
    popup->packId = offer.packId;
    popup->popupQuestGiftReward = reward;
    GameObject* card = parts.content;
    P::AddIcon(world, card, "Icon", {0.5f, 0.5f}, L::iconPos, L::icon, S::kGiftGlyph,
               S::kGiftColor);

    const DataModelReward granted = Granted(offer.dataModelReward);
    std::vector<Row> rows;
    auto add = [&](int amount, unsigned glyph, glm::vec4 color) {
        if (amount > 0) rows.push_back({glyph, color, amount});
    };
    add(granted.coinReward, S::kCoinGlyph, S::kCoinColor);
    add(granted.hammerReward, S::kHammerGlyph, S::kHammerColor);
    add(granted.swapReward, S::kSwapGlyph, S::kSwapColor);
    add(granted.shuffleReward, S::kShuffleGlyph, S::kShuffleColor);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows fill two columns from left to right, and an odd last row is centred. With three
        // rows, the first two sit at x -180 and 180 with y 60, the third at x 0 and y 60 - 130 =
        // -70.
        const bool alone = rows.size() % 2 == 1 && i == rows.size() - 1;
        const float x = alone ? 0.0f : (i % 2 == 0 ? -L::columnX : L::columnX);
        const float y = L::rowsTop - L::rowStep * static_cast<float>(i / 2);
        GameObject* row = P::AddPanel(world, card, fmt::format("Row{}", i), {0.5f, 0.5f}, {x, y},
                                      L::rowSize, S::kRowColor, L::rowSize.y / 2.0f)
                              ->gameObject();
        P::AddIcon(world, row, "Icon", {0.5f, 0.5f}, {-L::rowSize.x / 2.0f + 70.0f, 0.0f},
                   L::rowIcon, rows[i].glyph, rows[i].color);
        P::AddText(world, row, "Text", {0.5f, 0.5f}, {40.0f, 0.0f}, {200.0f, L::rowSize.y},
                   fmt::format("+{}", rows[i].amount), L::rowFont, ui_style::kTextDark);
    }
    Button* choose =
        P::IconButton(world, card, "ButtonGet", {0.5f, 0.5f}, L::buttonPos, L::buttonSize,
                      ui_style::kButtonGreen, S::kGiftGlyph, "Get it", L::buttonFont);
    choose->AddListener([popup] { popup->OnChooseTapped(); });
    popup->button = choose;
    return parts.root;
}

}  // namespace tessel

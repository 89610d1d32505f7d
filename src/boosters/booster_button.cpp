/*
 * Takes a booster button from tap to payment. A tap checks that the use can be afforded and
 * invokes the start action; the charge waits for the booster's completion event, on which
 * ReduceDataBooster takes it from the streak allowance, the stock or the coins. The flag
 * isUseWinStreakBooster on MapController selects the allowance, so a tap clears it first. Awake
 * adds the button to a static list that Find searches, and OnDestroy undoes what Awake registered.
 */
#include "boosters/booster_button.h"

#include <algorithm>
#include <string>

#include "board/map_controller.h"
#include "data/analytics_event.h"
#include "data/event_name_const.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace tessel {
namespace {

// Returns a reference, so that a subtraction by the caller changes the stored count itself. A
// value outside the enum falls to the hammer.
StoredInt& Stock(EnumBoosterType type) {
    switch (type) {
        case EnumBoosterType::swap:
            return UserData::boosterSwap;
        case EnumBoosterType::shuffle:
            return UserData::boosterShuffle;
        case EnumBoosterType::hammer:
        default:
            return UserData::boosterHammer;
    }
}

void Send(const char* prefix, EnumBoosterType type) {
    AnalyticsEvent::LogEvent(std::string(prefix) + EnumBoosterTypeName(type));
}

}  // namespace

const char* EnumBoosterTypeName(EnumBoosterType type) {
    switch (type) {
        case EnumBoosterType::hammer:
            return "hammer";
        case EnumBoosterType::swap:
            return "swap";
        case EnumBoosterType::shuffle:
            return "shuffle";
    }
    // Reached only by a value outside the enum; it falls to the hammer, as in Stock and
    // CompletionEventName.
    return "hammer";
}

const char* CompletionEventName(EnumBoosterType type) {
    switch (type) {
        case EnumBoosterType::swap:
            return EventNameConst::useCompletedBoosterSwap;
        case EnumBoosterType::shuffle:
            return EventNameConst::useCompletedBoosterShuffle;
        case EnumBoosterType::hammer:
        default:
            return EventNameConst::useCompletedBoosterHammer;
    }
}

BoosterButton* BoosterButton::Find(EnumBoosterType type) {
    // Searches from the back, so if two buttons of one type are alive, the one that woke last is
    // found.
    for (auto it = live_.rbegin(); it != live_.rend(); ++it) {
        if ((*it)->enumBoosterType == type) return *it;
    }
    return nullptr;
}

void BoosterButton::Awake() {
    live_.push_back(this);
    SetupEvents();
    refreshToken_ =
        world().events().Listen(EventNameConst::refreshViewBooster, [this] { UpdateView(); });
    // One name for all three buttons: the argument picks the booster.
    engine::Operations::Register(
        "BoosterButton.OnClick", this, [](const engine::OperationArgs& args) {
            long long type = 0;
            // The range is checked before the cast, so 7 gets this message and not the one about a
            // missing button.
            if (!engine::Operations::IntArg(args, 0, type) || type < 0 || type > 2) {
                return std::string("give the booster type: 0 hammer, 1 swap, 2 shuffle");
            }
            BoosterButton* button = Find(static_cast<EnumBoosterType>(type));
            if (!button) return std::string("no booster button of that type");
            button->OnClick();
            return std::string();
        });
}

void BoosterButton::SetupEvents() {
    // The event name is taken from enumBoosterType here and again in OnDestroy, so the type must
    // be set before Awake and stay unchanged afterwards.
    completedToken_ = world().events().Listen(CompletionEventName(enumBoosterType),
                                              [this] { ReduceDataBooster(); });
}

void BoosterButton::Start() {
    UpdateView();
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->AddListener([this] { OnClick(); });
}

void BoosterButton::OnDestroy() {
    // Both listeners capture this, so they must be gone before the button is.
    world().events().StopListening(CompletionEventName(enumBoosterType), completedToken_);
    world().events().StopListening(EventNameConst::refreshViewBooster, refreshToken_);
    engine::Operations::Unregister(this);
    live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
}

int BoosterButton::CurrentAmount() const {
    return Stock(enumBoosterType);
}

void BoosterButton::UpdateView() {
    // A snapshot: OnClick and ReduceDataBooster test this copy, so a stock changed elsewhere
    // counts for them only after the next UpdateView.
    amount = CurrentAmount();
    if (textPrice) textPrice->text = std::to_string(coinPrice);
    if (textAmount) textAmount->text = std::to_string(amount);
    if (textAmount && textAmount->gameObject()->parent()) {
        textAmount->gameObject()->parent()->SetActive(amount > 0);
    }
    // The price badge is two levels above its text, the count badge one. An amount of 1 shows the
    // count and hides the price; 0 does the reverse.
    if (textPrice) {
        engine::GameObject* row = textPrice->gameObject()->parent();
        if (row && row->parent()) row->parent()->SetActive(amount <= 0);
    }
}

void BoosterButton::OnClick() {
    // Drops a free use armed in the streak popup, so that the use begun here is a paid one.
    if (MapController::instance) MapController::instance->isUseWinStreakBooster = false;
    Send("booster_tapped_", enumBoosterType);
    // With none held and a price of 50, 49 coins stop here and 50 go on. Nothing is charged yet.
    if (amount <= 0 && UserData::coin < coinPrice) {
        actionNotEnoughCoin.Invoke();
        return;
    }
    // A booster may complete inside this call, as the shuffle does; its payment event is then
    // logged before booster_used_.
    actionStart.Invoke();
    Send("booster_used_", enumBoosterType);
}

void BoosterButton::ReduceDataBooster() {
    MapController* mc = MapController::instance;
    if (mc && mc->isUseWinStreakBooster) {
        switch (enumBoosterType) {
            case EnumBoosterType::hammer:
                mc->hammerWinAmount -= 1;
                break;
            case EnumBoosterType::swap:
                mc->swapWinAmount -= 1;
                break;
            case EnumBoosterType::shuffle:
                mc->shuffleWinAmount -= 1;
                break;
        }
        // Cleared so that one free tap covers one use. The early return leaves stock and coins
        // untouched.
        mc->isUseWinStreakBooster = false;
        return;
    }
    StoreTransaction tx;
    // The count shown may be stale; what cannot be covered is not taken, so neither the stock
    // nor the coins go below zero.
    if (amount > 0 && CurrentAmount() > 0) {
        ReduceBoosterAmount();
        Send("amount_booster_used_", enumBoosterType);
    } else if (UserData::coin >= coinPrice) {
        // Also reached when the shown amount is 1 but the stock is already 0: at a price of 50, 70
        // coins become 20, while 30 coins would stay 30.
        UserData::coin -= coinPrice;
        if (CoinImage::instance) CoinImage::instance->Refresh();
        Send("coin_booster_used_", enumBoosterType);
    }
    UpdateView();
}

void BoosterButton::ReduceBoosterAmount() {
    StoredInt& stock = Stock(enumBoosterType);
    // Keeps its own check, so a direct call on an empty stock does not go below zero.
    if (stock > 0) stock -= 1;
}

}  // namespace tessel

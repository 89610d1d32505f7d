/*
 * Offers the level's free boosters and starts the chosen one without the button's price check.
 * Choosing sets isUseWinStreakBooster, which BoosterButton reads when the booster completes, to
 * charge the allowance. The board is locked from OnEnable to OnDisable, so it stays locked while
 * the popup fades out.
 */
#include "boosters/popup_win_streak_booster.h"

#include "board/map_controller.h"
#include "boosters/booster_button.h"
#include "data/analytics_event.h"
#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace tessel {

PopupWinStreakBooster::PopupWinStreakBooster() {
    auto bind = [this](const char* name, void (PopupWinStreakBooster::*fn)()) {
        engine::Operations::Register(name, this, [this, fn](const engine::OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    bind("PopupWinStreakBooster.OnHammerTapped", &PopupWinStreakBooster::OnHammerTapped);
    bind("PopupWinStreakBooster.OnSwapTapped", &PopupWinStreakBooster::OnSwapTapped);
    bind("PopupWinStreakBooster.OnShuffleTapped", &PopupWinStreakBooster::OnShuffleTapped);
    bind("PopupWinStreakBooster.OnHideTapped", &PopupWinStreakBooster::OnHideTapped);
}

PopupWinStreakBooster::~PopupWinStreakBooster() {
    engine::Operations::Unregister(this);
}

void PopupWinStreakBooster::Awake() {
    // A group assigned beforehand is kept. If none is found, the popup opens and closes without a
    // fade.
    if (!canvasGroup) canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
}

void PopupWinStreakBooster::SetBoardLock(bool locked) {
    if (MapController::instance) MapController::instance->isLockControl = locked;
}

void PopupWinStreakBooster::OnEnable() {
    UpdateView();
    SetBoardLock(true);
    if (canvasGroup) {
        // A fade-out still running would work against this one, and its completion would
        // deactivate the popup again.
        world().tweens().KillTarget(canvasGroup);
        canvasGroup->alpha = 0.0f;
        engine::DOFade(canvasGroup, 1.0f, kFadeDuration).SetEase(engine::Ease::Linear);
    }
}

void PopupWinStreakBooster::OnDisable() {
    SetBoardLock(false);
}

void PopupWinStreakBooster::UpdateView() {
    MapController* mc = MapController::instance;
    // The order must match goListBoosters: hammer, swap, shuffle. Without a map the amounts are 0
    // and the entries are hidden.
    const int amounts[] = {mc ? mc->hammerWinAmount : 0, mc ? mc->swapWinAmount : 0,
                           mc ? mc->shuffleWinAmount : 0};
    // The limit of 3 keeps a longer list from reading past the amounts.
    for (std::size_t i = 0; i < goListBoosters.size() && i < 3; ++i) {
        if (goListBoosters[i]) goListBoosters[i]->SetActive(amounts[i] > 0);
    }
}

void PopupWinStreakBooster::StartBooster(BoosterButton* button, const char* eventName) {
    // Must be set before the start action: a shuffle completes inside Invoke, and its payment
    // reads the flag there.
    if (MapController::instance) MapController::instance->isUseWinStreakBooster = true;
    // Straight to the start action: the button's own checks (price, held count) do not apply.
    if (button) button->actionStart.Invoke();
    // Only begins the fade, so the popup is still active when the event is logged.
    Hide();
    AnalyticsEvent::LogEvent(eventName);
}

void PopupWinStreakBooster::OnHammerTapped() {
    StartBooster(boosterHammer, "popup_streakbooster_hammer_tapped");
}

void PopupWinStreakBooster::OnSwapTapped() {
    StartBooster(boosterSwap, "popup_streakbooster_swap_tapped");
}

void PopupWinStreakBooster::OnShuffleTapped() {
    StartBooster(boosterShuffle, "popup_streakbooster_shuffle_tapped");
}

void PopupWinStreakBooster::OnHideTapped() {
    Hide();
    AnalyticsEvent::LogEvent("popup_streakbooster_hide_tapped");
}

void PopupWinStreakBooster::Hide() {
    // With nothing to fade, the popup closes at once.
    if (!canvasGroup) {
        gameObject()->SetActive(false);
        return;
    }
    // Stops a fade-in that has not finished, so the two do not both drive alpha. Deactivation
    // waits for the end of the fade, and OnDisable then unlocks the board.
    world().tweens().KillTarget(canvasGroup);
    engine::DOFade(canvasGroup, 0.0f, kFadeDuration)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { gameObject()->SetActive(false); });
}

}  // namespace tessel

/*
 * Shows the win streak as a bar, a text and a track of steps, redrawn from UserData each time the
 * popup is enabled. The two buttons are reachable as named operations: play runs the supplied
 * action, and close only logs its event.
 */
#include "boosters/popup_win_streak.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/analytics_event.h"
#include "data/user_data.h"
#include "engine/operations.h"
#include "engine/ui.h"

namespace tessel {

PopupWinStreak::PopupWinStreak() {
    // Registers under this as the owner, which lets the destructor remove both handlers with one
    // call.
    auto bind = [this](const char* name, void (PopupWinStreak::*fn)()) {
        engine::Operations::Register(name, this, [this, fn](const engine::OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    bind("PopupWinStreak.OnPlayTapped", &PopupWinStreak::OnPlayTapped);
    bind("PopupWinStreak.OnCloseTapped", &PopupWinStreak::OnCloseTapped);
}

PopupWinStreak::~PopupWinStreak() {
    engine::Operations::Unregister(this);
}

void PopupWinStreak::OnEnable() {
    UpdateView();
    AnalyticsEvent::LogEvent("popup_show_winstreak");
}

void PopupWinStreak::UpdateView() {
    // Clamped to the track: a streak of 5 shows "3/3" and a full bar.
    const int a = std::clamp(static_cast<int>(UserData::winStreakAmount), 0, maxWinAmount);
    if (imageLevelBar) {
        imageLevelBar->fillAmount = static_cast<float>(a) / static_cast<float>(maxWinAmount);
    }
    if (textWinAmount) textWinAmount->text = fmt::format("{0}/{1}", a, maxWinAmount);
    for (std::size_t i = 0; i < goGifts.size(); ++i) {
        // Steps count from 0, so a streak of 2 selects index 1, and a streak of 0 selects none.
        const bool selected = static_cast<int>(i) == a - 1;
        if (goGifts[i]) goGifts[i]->SetActive(!selected);
        if (i < goSelecteds.size() && goSelecteds[i]) goSelecteds[i]->SetActive(selected);
    }
}

void PopupWinStreak::OnPlayTapped() {
    if (actionPlay) actionPlay();
    AnalyticsEvent::LogEvent("popup_winstreak_play_tapped");
}

void PopupWinStreak::OnCloseTapped() {
    AnalyticsEvent::LogEvent("popup_hide_winstreak");
}

}  // namespace tessel

#include "play/popup_setting_controller.h"

#include "data/user_data.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "play/gameplay_layout.h"
#include "services/analytics_event.h"
#include "shell/ui_style.h"

namespace tessel {
namespace {
constexpr unsigned kToggleOn = 0xF205;
constexpr unsigned kToggleOff = 0xF204;
}  // namespace

PopupSettingController::PopupSettingController() {
    auto bind = [this](const char* name, void (PopupSettingController::*fn)()) {
        engine::Operations::Register(name, this, [this, fn](const engine::OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    bind("PopupSettingController.OnSoundTapped", &PopupSettingController::OnSoundTapped);
    bind("PopupSettingController.OnMusicTapped", &PopupSettingController::OnMusicTapped);
    bind("PopupSettingController.OnVibTapped", &PopupSettingController::OnVibTapped);
}

PopupSettingController::~PopupSettingController() {
    engine::Operations::Unregister(this);
}

void PopupSettingController::OnEnable() {
    UpdateViewButtonSettings();
    AnalyticsEvent::LogEvent("popup_show_settings");
}

void PopupSettingController::ShowSwitch(engine::Image* image, bool on) const {
    if (!image) return;
    image->sprite = on ? sprtButtonOn : sprtButtonOff;
    image->color = on ? gameplay_layout::kSwitchOn : gameplay_layout::kSwitchOff;
    if (auto* knob = image->gameObject()->GetComponentInChildren<engine::Text>(true)) {
        knob->text = ui_style::Icon(on ? kToggleOn : kToggleOff);
    }
}

void PopupSettingController::UpdateViewButtonSettings() {
    ShowSwitch(imgButtonSound, UserData::soundOn);
    ShowSwitch(imgButtonMusic, UserData::musicOn);
    ShowSwitch(imgButtonVib, UserData::vibrateOn);
}

void PopupSettingController::OnSoundTapped() {
    const bool on = !UserData::soundOn;
    UserData::soundOn = on;
    ShowSwitch(imgButtonSound, on);
    AnalyticsEvent::LogEvent("popup_settings_sound_tapped");
}

void PopupSettingController::OnMusicTapped() {
    const bool on = !UserData::musicOn;
    UserData::musicOn = on;
    ShowSwitch(imgButtonMusic, on);
    AnalyticsEvent::LogEvent("popup_settings_music_tapped");
}

void PopupSettingController::OnVibTapped() {
    const bool on = !UserData::vibrateOn;
    UserData::vibrateOn = on;
    ShowSwitch(imgButtonVib, on);
    AnalyticsEvent::LogEvent("popup_settings_vib_tapped");
}

}  // namespace tessel

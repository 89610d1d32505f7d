#pragma once
// The settings popup's switches: sound effects, music and vibration, each stored and applied at
// once. The gameplay screen adds its home button (UIManager::OnSettingHomeTapped).
#include <string>

#include "engine/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace tessel {

class PopupSettingController : public engine::Behaviour {
public:
    engine::Image* imgButtonSound = nullptr;
    engine::Image* imgButtonVib = nullptr;
    engine::Image* imgButtonMusic = nullptr;
    std::string sprtButtonOn = "switch_on";
    std::string sprtButtonOff = "switch_off";

    PopupSettingController();
    ~PopupSettingController() override;

    void OnEnable() override;

    void UpdateViewButtonSettings();
    void OnSoundTapped();
    void OnMusicTapped();
    void OnVibTapped();

    // The switch's picture, colour and the glyph of its knob.
    void ShowSwitch(engine::Image* image, bool on) const;
};

}  // namespace tessel

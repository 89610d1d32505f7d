#pragma once
// The settings popup of the home and gameplay screens: sound effects, music and vibration, each
// stored and applied at once, and a hidden developer panel. Twenty taps on a hidden spot show
// the pass-code panel; the right code unlocks the panel until the game is closed. The gameplay
// screen adds its home button (UIManager::OnSettingHomeTapped).
#include <string>

#include "engine/object.h"

namespace engine {
class Image;
class InputField;
class Text;
class World;
}  // namespace engine

namespace tessel {

class AnimationPopup;

class PopupSettingController : public engine::Behaviour {
public:
    // From the twentieth tap on the hidden spot.
    static constexpr int debugCount = 19;
    // The developer panel was unlocked during this run of the game.
    static inline bool isDebugOn = false;

    engine::GameObject* goDebug = nullptr;
    engine::GameObject* goPass = nullptr;
    engine::Text* textAdOn = nullptr;
    engine::InputField* inputLevel = nullptr;
    engine::InputField* inputPass = nullptr;
    engine::Image* imgButtonSound = nullptr;
    engine::Image* imgButtonVib = nullptr;
    engine::Image* imgButtonMusic = nullptr;
    std::string sprtButtonOn = "switch_on";
    std::string sprtButtonOff = "switch_off";
    int tapCountDebug = 0;

    PopupSettingController();
    ~PopupSettingController() override;

    void OnEnable() override;

    void UpdateViewButtonSettings();
    void OnSoundTapped();
    void OnMusicTapped();
    void OnVibTapped();

    void OnDebugTapped();
    void OnLoginPassTapped();
    // The developer actions do nothing while the panel is locked, so no binding skips the code.
    void OnFullResourceTapped();
    void UpdateButtonAd();
    void OnAdActiveTapped();
    void OnMaxDebugTapped();
    void OnWinThisLevel();
    void OnApplyLevel();

    // The switch's picture, colour and the glyph of its knob.
    void ShowSwitch(engine::Image* image, bool on) const;

private:
    void ReloadScene();
};

struct SettingPopupParts {
    PopupSettingController* controller = nullptr;
    AnimationPopup* animation = nullptr;
    // The card, where a screen adds its own buttons below the switches.
    engine::GameObject* card = nullptr;
};

// "PopupSetting" (inactive) under `canvas`, with the switches, the hidden spot, the pass-code
// panel and the developer panel; `roomForButton` leaves space at the card's bottom for a
// screen's own button.
SettingPopupParts BuildSettingPopup(engine::World& world, engine::GameObject* canvas,
                                    bool roomForButton = false);

}  // namespace tessel

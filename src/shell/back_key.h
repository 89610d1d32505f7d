#pragma once
// The back key (Escape on a desktop, the system back button on a phone). It closes the top popup
// the way its close button does, or in a level opens the settings popup, or on the home screen
// asks whether to quit.
#include <functional>

#include "ui/modal_popup.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace tessel {

enum class BackKeyResult { closedPopup, keptPopup, openedSettings, askedToQuit, ignored };

class BackKey {
public:
    // Ends the run once the player confirms quitting; without one the question just closes.
    static inline std::function<void()> onQuit;

    static BackKeyResult Press(engine::World& world);
    // The modal popup drawn on top of all others that are open, or null.
    static ModalPopup* TopPopup(engine::World& world);
    static const char* Name(BackKeyResult result);
};

}  // namespace tessel

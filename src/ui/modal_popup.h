#pragma once
// The mark of a modal popup, which the back key (shell/back_key.h) closes the way its close
// button does.
#include "engine/object.h"

namespace engine {
class Button;
}

namespace tessel {

// On the root of every modal popup (popup_builder::MakeModal).
class ModalPopup : public engine::Behaviour {
public:
    // What the back key presses while this popup is on top. None: the popup waits for a choice
    // of its own (the win and lose popups) and the back key does nothing.
    engine::Button* backButton = nullptr;
};

}  // namespace tessel

/*
 * Rechecks coins against the price, where an equal amount is enough, and recolours the face.
 */
#include "ui/affordable_button.h"

#include "data/user_data.h"
#include "engine/ui.h"
#include "ui/ui_style.h"

namespace tessel {

void AffordableButton::Refresh() {
    affordable_ = UserData::coin >= price;
    if (face) face->color = affordable_ ? readyColor : ui_style::kButtonDisabled;
}

}  // namespace tessel

// Driver commands for what the device does around the game: keys and the window's focus.
#include "app/driver_internal.h"
#include "shell/back_key.h"

namespace tessel {

void RegisterDeviceCommands(Driver::Impl& d) {
    using Json = Driver::Impl::Json;

    // The system back key (Escape on a desktop), then one frame.
    d.Add("key", [&d](const Json& cmd) {
        const std::string key = Driver::Impl::String(cmd, "key");
        if (key != "back") throw DriverError("unknown key \"" + key + "\" (known: back)");
        const BackKeyResult result = BackKey::Press(d.world);
        d.Frames(1);
        return Json{{"result", BackKey::Name(result)}};
    });

    // The window losing or regaining the focus (or being minimised and restored).
    d.Add("focus", [&d](const Json& cmd) {
        d.game.SetAway(!Driver::Impl::Bool(cmd, "focused"));
        return Json{{"away", d.game.away()}};
    });
}

}  // namespace tessel

// The browser build's entry: the page has mounted the save folder and packaged the assets;
// the game starts as `tessel play` would, in a window the size of the page's canvas.
#include <emscripten/html5.h>

#include <cmath>
#include <string>

#include "app/app_commands.h"
#include "platform/web/save_sync.h"

int main() {
    using namespace tessel;
    CommonOptions common;
    common.dataDir = web::kSaveFolder;
    common.assets = "/assets";
    if (!ApplyCommonOptions(common)) return 1;
    PlayOptions play;
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w >= 1 &&
        h >= 1) {
        play.size = std::to_string(static_cast<int>(std::lround(w))) + "x" +
                    std::to_string(static_cast<int>(std::lround(h)));
    }
    return RunPlay(common, play);
}

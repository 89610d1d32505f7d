#include "app/frame_loop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include "platform/web/save_sync.h"
#endif

namespace tessel {

#if defined(__EMSCRIPTEN__)
namespace {

std::function<bool()>& Frame() {
    static std::function<bool()> frame;
    return frame;
}

// The body is JavaScript.
// clang-format off
EM_JS(void, tessel_first_frame, (), {
    Module.tesselFirstFrameMs = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

void OneFrame() {
    static bool first = true;
    const bool more = Frame()();
    if (first) {
        first = false;
        tessel_first_frame();
    }
    // The frame's commits go to persistent storage together.
    web::SyncSaveIfChanged();
    if (!more) emscripten_cancel_main_loop();
}

}  // namespace

void RunFrameLoop(std::function<bool()> frame) {
    Frame() = std::move(frame);
    // 0 frames per second: the browser's own pace (requestAnimationFrame); true: the caller's
    // stack is kept rather than unwound.
    emscripten_set_main_loop(OneFrame, 0, 1);
}
#else
void RunFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}
#endif

}  // namespace tessel

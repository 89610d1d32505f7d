#include "app/web_page.h"

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/driver.h"
#include "app/front_end.h"
#include "app/game.h"
#include "platform/web/browser.h"
#include "platform/web/save_sync.h"

namespace tessel {
namespace {

std::unique_ptr<Driver>& PageDriver() {
    static std::unique_ptr<Driver> driver;
    return driver;
}

FrontEnd* pageFront = nullptr;
Game* pageGame = nullptr;

std::string& LastAnswer() {
    static std::string answer;
    return answer;
}

}  // namespace

void AttachWebPage(Game& game, FrontEnd& front) {
    game.SetSaveListener([] { web::MarkSaveChanged(); });
    pageFront = &front;
    pageGame = &game;
    FrontEnd* f = &front;
    // A hidden page is away, as a minimised window is: the clock and the sound hold, the store
    // is flushed, and whatever changed goes to storage now, since a hidden page may never run
    // another frame.
    web::OnVisibilityChange([f](bool hidden) {
        f->SetHidden(hidden);
        if (hidden) web::SyncSaveIfChanged();
    });
    if (web::PageHidden()) front.SetHidden(true);
    PageDriver() = std::make_unique<Driver>(game);
}

}  // namespace tessel

// The page's (and the browser tests') way in: the same commands as `tessel drive`. The answer
// stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tessel_drive(const char* line) {
    using namespace tessel;
    if (!PageDriver()) {
        LastAnswer() = R"({"ok":false,"error":"the game is not running yet"})";
    } else {
        LastAnswer() = PageDriver()->Handle(line ? line : "");
        web::SyncSaveIfChanged();
    }
    return LastAnswer().c_str();
}

// 1 while the game is away (the page hidden or without focus): time and sound hold.
extern "C" EMSCRIPTEN_KEEPALIVE int tessel_paused() {
    return tessel::pageGame && tessel::pageGame->away() ? 1 : 0;
}
#endif

#if defined(__EMSCRIPTEN__)
// For measuring (bench/web_measure.mjs): `frames` frames stepped and drawn back to back, waiting
// for the rasteriser to finish; milliseconds per frame. What the browser's own frames cost without
// the display's pacing.
extern "C" EMSCRIPTEN_KEEPALIVE double tessel_frame_cost(int frames) {
    using namespace tessel;
    if (!pageGame || !pageFront || frames <= 0) return 0;
    // WebGL's finish does not wait; reading a pixel back does.
    unsigned char pixel[4];
    auto wait = [&pixel] { glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); };
    wait();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        pageGame->Step(1.0f / 60.0f);
        pageFront->Render();
        wait();
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}
#endif

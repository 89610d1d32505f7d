/*
 * Gathers any number of changes within a frame into one request to the page's script, using a
 * single flag.
 */
#include "platform/web/save_sync.h"

#include <emscripten/emscripten.h>

namespace tessel::web {
namespace {
bool changed = false;
}  // namespace

// The bodies are JavaScript.
// clang-format off
EM_JS(void, tessel_save_request_sync, (), {
    if (Module.tesselSave) Module.tesselSave.request();
});

EM_JS(int, tessel_save_completed, (), {
    return Module.tesselSave ? Module.tesselSave.completed : 0;
});
// clang-format on

void MarkSaveChanged() {
    changed = true;
}

void SyncSaveIfChanged() {
    if (!changed) return;
    // Cleared before the request, so a change marked from here on counts towards the next sync.
    changed = false;
    tessel_save_request_sync();
}

int CompletedSaveSyncs() {
    return tessel_save_completed();
}

}  // namespace tessel::web

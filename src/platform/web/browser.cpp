/*
 * Passes calls from the game to the page and visibility events back to it. Small JavaScript bodies
 * return 0 or 1, which the C++ wrappers turn into bool.
 */
#include "platform/web/browser.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace tessel::web {
namespace {

// Created on first use, so it does not depend on the order in which statics are initialised.
std::function<void(bool)>& VisibilityListener() {
    static std::function<void(bool)> listener;
    return listener;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (VisibilityListener()) VisibilityListener()(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

// The bodies are JavaScript.
// clang-format off
EM_JS(int, tessel_browser_online, (), {
    return (typeof navigator === "undefined" || navigator.onLine) ? 1 : 0;
});

// The result is 1 whether or not a page appeared, so a true from OpenInBrowser does not prove that
// one opened.
EM_JS(int, tessel_browser_open, (const char* url), {
    // With noopener the browser hands back null even when it opened the page.
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
});
// clang-format on

bool BrowserOnline() {
    return tessel_browser_online() != 0;
}

bool OpenInBrowser(const std::string& url) {
    return tessel_browser_open(url.c_str()) != 0;
}

void OnVisibilityChange(std::function<void(bool hidden)> changed) {
    VisibilityListener() = std::move(changed);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
}

bool PageHidden() {
    EmscriptenVisibilityChangeEvent status;
    // If the browser cannot tell, the page counts as visible.
    if (emscripten_get_visibility_status(&status) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    return status.hidden != 0;
}

}  // namespace tessel::web

#pragma once
// The page around the game, as the browser reports it. Only in the web build.
#include <functional>
#include <string>

namespace tessel::web {

// navigator.onLine: false when the browser knows it has no network (or is set offline).
bool BrowserOnline();
// Opens the address in a new browsing context without giving it a handle on the game's page.
bool OpenInBrowser(const std::string& url);
// Calls `changed(hidden)` whenever the page is hidden or shown again (tab switch, phone locked,
// app switcher). One listener; a new one replaces it.
void OnVisibilityChange(std::function<void(bool hidden)> changed);
bool PageHidden();

}  // namespace tessel::web

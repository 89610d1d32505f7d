#pragma once
// The one place the game's frame loop is driven from.
#include <functional>

namespace tessel {

// Calls `frame` once per displayed frame until it returns false. On the desktop this is a plain
// loop that the front end paces. In the browser the page's animation frames call it: this
// function then never returns, and the caller's stack (with what `frame` refers to) stays alive
// for the life of the page, since the browser's event loop must not be blocked.
void RunFrameLoop(std::function<bool()> frame);

}  // namespace tessel

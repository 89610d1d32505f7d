#pragma once
// The browser page around one running game: the in-page driver (tessel_drive, one JSON line in,
// one answer out), saves kept in the browser's storage, pausing while the page is hidden. Only
// in the web build.

namespace tessel {

class Game;
class FrontEnd;

// Both must live as long as the page (they do: the frame loop never returns there).
void AttachWebPage(Game& game, FrontEnd& front);

}  // namespace tessel

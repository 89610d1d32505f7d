#pragma once
// Keeps the player's folder in the browser's persistent storage (IndexedDB through emscripten's
// IDBFS). The folder is mounted and filled from storage before the game starts (the page's
// start-up script); from then on every committed write marks it changed, and the changes go to
// storage at the end of the frame, one sync at a time. The page also syncs when it is hidden or
// left. Only in the web build.

namespace tessel::web {

// Where the page mounts the persistent folder.
inline constexpr const char* kSaveFolder = "/save";

// Something under the folder changed (a commit, an analytics line).
void MarkSaveChanged();
// At the end of a frame: starts a sync when something changed since the last one started. A sync
// already in flight is followed by another once it ends.
void SyncSaveIfChanged();
// Syncs finished without error since the page started.
int CompletedSaveSyncs();

}  // namespace tessel::web

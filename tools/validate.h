#pragma once
// The content check run in CI (`tessel validate`): every level file and the difficulty table are
// read as the game reads them, and the promises the game makes to itself about them are checked.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_data.h"

namespace tessel {

// Checks Levels/map_1.json ... map_60.json (all must exist), every file of `extraFiles` (level
// files, named in errors as given) and Difficulty.json under `assetsRoot`. Prints every error,
// each naming its file and field, or a one-line summary; returns 0 when all is fine, else 1.
int RunValidate(const std::filesystem::path& assetsRoot, const std::vector<std::string>& extraFiles,
                std::ostream& out);

// The checks on a parsed level beyond its format: goal, bands and colours, locks that can open,
// room to play. `colorCount` is the number of tile colours each visual set provides.
std::vector<std::string> CheckLevelContent(const MapDataLevelConfigSO& level,
                                           std::string_view source, int colorCount);

// The highest colour index a band can put on a tile: its colours-not-on-board range (widened in
// the first band) or the seed colours 0..2, whichever reaches further.
int HighestColorIndex(const DataConfigDiffOfMapLevel& band, bool firstBand);

}  // namespace tessel

#pragma once
// The content check run in CI (`tessel validate`): every level file and the difficulty table are
// read as the game reads them, and the promises the game makes to itself about them are checked.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "board/level_check.h"

namespace tessel {

// Checks Levels/map_1.json ... map_60.json (all must exist), every file of `extraFiles` (level
// files, named in errors as given) and Difficulty.json under `assetsRoot`. Prints every error,
// each naming its file and field, or a one-line summary; returns 0 when all is fine, else 1.
int RunValidate(const std::filesystem::path& assetsRoot, const std::vector<std::string>& extraFiles,
                std::ostream& out);

}  // namespace tessel

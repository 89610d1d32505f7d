#pragma once
// The asset check `play` runs before it opens a window. The full check reads and checks every
// level and table (tens of milliseconds); when neither the assets folder nor the program has
// changed since a check passed, the stored pass stands in for it.
#include <filesystem>
#include <iosfwd>
#include <string>

namespace tessel {

struct AssetCheckResult {
    int status = 0;          // 0 fine, 1 broken (the report says why)
    bool fromCache = false;  // a stored pass was used; nothing was read but file sizes and times
};

// Every regular file under `assetsRoot` (path, size, modification time) and the running program's
// size and time, one line each: what a stored pass is valid for.
std::string AssetFingerprint(const std::filesystem::path& assetsRoot);

// Runs the validator on `assetsRoot` unless `passFile` holds the fingerprint of a passed check of
// these very files; a pass is written to `passFile` (a failure never is, and removes an old one).
AssetCheckResult CheckAssetsForPlay(const std::filesystem::path& assetsRoot,
                                    const std::filesystem::path& passFile, std::ostream& report);

}  // namespace tessel

#pragma once
// Where the packaged assets are, wherever the game is started from. The first that applies wins:
// --assets, then $TESSEL_ASSETS, then the data folder of an installed game (share/tessel beside
// the executable's bin/, so a moved prefix still works), then the source tree's assets for an
// executable inside its build tree, then the data folder of the configured install prefix.
// A folder named explicitly is never passed over for another: a typo must not quietly load
// different content.
#include <filesystem>
#include <string>
#include <vector>

namespace tessel {

struct AssetSearch {
    std::filesystem::path explicitRoot;       // --assets
    std::filesystem::path environment;        // $TESSEL_ASSETS
    std::filesystem::path executable;         // the running program
    std::filesystem::path buildDir;           // the build tree it was built in
    std::filesystem::path sourceAssets;       // that build's source assets
    std::filesystem::path installedFromBin;   // data folder relative to the executable's folder
    std::filesystem::path installedAbsolute;  // data folder of the configured prefix
};

struct AssetRootResult {
    std::filesystem::path root;  // empty on failure
    std::string error;           // what was wrong, and what was looked at
};

// The search as built: compiled-in folders, $TESSEL_ASSETS and /proc/self/exe.
AssetSearch DefaultAssetSearch(const std::filesystem::path& explicitRoot);
AssetRootResult FindAssetRoot(const AssetSearch& search);
// Empty when `root` holds the game's content; else why not, naming the folder.
std::string CheckAssetRoot(const std::filesystem::path& root);

}  // namespace tessel

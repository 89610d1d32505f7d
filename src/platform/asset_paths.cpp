/*
 * Picks the folder the game loads its assets from. A folder named by argument or environment is
 * checked and that result is final. Otherwise the filled-in search fields give a list of
 * candidates, and the first to pass CheckAssetRoot wins, while the failures before it are gathered
 * for the error text. DefaultAssetSearch does the reading of the process's surroundings, so
 * FindAssetRoot can be run on made-up layouts.
 */
#include "platform/asset_paths.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace tessel {
namespace fs = std::filesystem;

namespace {

// Without these a folder is not ours: the first level and the tables every level needs.
constexpr const char* kRequiredFiles[] = {"Levels/map_1.json", "Difficulty.json"};

// Compares whole path components after resolving links, so /p/build-old/x is not inside /p/build.
// A folder is not inside itself, and a path that can't be resolved counts as outside.
bool IsInside(const fs::path& file, const fs::path& dir) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    fs::path d = fs::weakly_canonical(dir, ec);
    if (ec || d.empty()) return false;
    // A trailing slash adds an empty last component that would match nothing in the file's path.
    if (!d.has_filename()) d = d.parent_path();
    const auto [di, fi] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    return di == d.end() && fi != f.end();
}

}  // namespace

std::string CheckAssetRoot(const fs::path& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return root.string() + ": no such assets folder";
    for (const char* file : kRequiredFiles) {
        if (!fs::is_regular_file(root / file, ec)) {
            return root.string() + ": not the game's assets folder (" + file + " is missing)";
        }
    }
    return {};
}

AssetRootResult FindAssetRoot(const AssetSearch& search) {
    auto named = [](const fs::path& root, const char* how) {
        AssetRootResult r;
        if (std::string problem = CheckAssetRoot(root); !problem.empty()) {
            r.error = problem + " (given by " + how + ")";
        } else {
            r.root = root;
        }
        return r;
    };
    if (!search.explicitRoot.empty()) return named(search.explicitRoot, "--assets");
    if (!search.environment.empty()) return named(search.environment, "TESSEL_ASSETS");

    std::vector<fs::path> candidates;
    if (!search.executable.empty() && !search.installedFromBin.empty()) {
        candidates.push_back(search.executable.parent_path() / search.installedFromBin);
    }
    if (!search.buildDir.empty() && !search.sourceAssets.empty() &&
        IsInside(search.executable, search.buildDir)) {
        candidates.push_back(search.sourceAssets);
    }
    if (!search.installedAbsolute.empty()) candidates.push_back(search.installedAbsolute);

    AssetRootResult r;
    r.error = "the game's assets were not found";
    for (const fs::path& c : candidates) {
        // Turns prefix/bin/../share/tessel into prefix/share/tessel, for the result and the
        // message alike.
        const std::string problem = CheckAssetRoot(c.lexically_normal());
        if (problem.empty()) return {c.lexically_normal(), {}};
        r.error += "; " + problem;
    }
    r.error += "; name the folder with --assets DIR or TESSEL_ASSETS";
    return r;
}

AssetSearch DefaultAssetSearch(const fs::path& explicitRoot) {
    AssetSearch s;
    s.explicitRoot = explicitRoot;
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("TESSEL_ASSETS"); env && *env) s.environment = env;
    std::error_code ec;
    s.executable = fs::read_symlink("/proc/self/exe", ec);
    // An empty path makes FindAssetRoot skip the folder beside the executable.
    if (ec) s.executable.clear();
#ifdef TESSEL_BUILD_DIR
    // A setting that isn't compiled in leaves its field empty, which drops that candidate.
    s.buildDir = TESSEL_BUILD_DIR;
#endif
#ifdef TESSEL_SOURCE_ASSETS
    s.sourceAssets = TESSEL_SOURCE_ASSETS;
#endif
#ifdef TESSEL_DATA_FROM_BIN
    s.installedFromBin = TESSEL_DATA_FROM_BIN;
#endif
#ifdef TESSEL_DATA_DIR
    s.installedAbsolute = TESSEL_DATA_DIR;
#endif
    return s;
}

}  // namespace tessel

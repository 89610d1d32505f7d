#pragma once
// Packaged content by path under the assets folder ("Levels/map_3" is Levels/map_3.json).
// Loads return a result with a message naming the file; nothing here throws.
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class World;

struct AssetRequest {
    bool isDone = false;
    bool ok = false;
    std::string text;
    std::string error;
};

class Assets {
public:
    explicit Assets(World& world);

    // The folder that holds the packaged assets; defaults to $TESSEL_ASSETS or ./assets.
    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }

    // The file for an asset path: the path itself when it has an extension, else path + ".json".
    std::filesystem::path Resolve(std::string_view path) const;
    bool Exists(std::string_view path) const;

    bool LoadText(std::string_view path, std::string& out, std::string& error) const;
    bool LoadJson(std::string_view path, nlohmann::json& out, std::string& error) const;
    // Completes over the next frame, as a background load would.
    std::shared_ptr<AssetRequest> LoadTextAsync(std::string_view path);

    // Asks to free cached content nothing refers to (low-memory warning); returns bytes freed.
    std::size_t UnloadUnused();

private:
    World& world_;
    std::filesystem::path root_;
};

// Loads the asset `name` and parses it with `parse(text, fileName)`, which returns a result
// with an `errors` list; a file that cannot be read gives a result holding that one error.
template <typename Result, typename Parse>
Result LoadAndParse(const Assets& assets, std::string_view name, Parse&& parse) {
    std::string text, error;
    if (!assets.LoadText(name, text, error)) {
        Result result;
        result.errors.push_back(error);
        return result;
    }
    return parse(text, assets.Resolve(name).filename().string());
}

// The whole of a regular file into `out`; false (and `out` untouched) when it is missing, not a
// regular file, or a read fails.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);

// Reads the asset `name` (a path under the assets folder, without ".json") from `root` for a
// content check. False, with `error` naming the file, when it is missing or unreadable.
bool ReadAssetFile(const std::filesystem::path& root, std::string_view name, std::string& text,
                   std::string& error);

}  // namespace engine

#pragma once
// The packaged list of made-up player names ("RandomName": {"names":[...]}), read on first use
// and kept for the rest of the run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Assets;
}

namespace tessel {

class RandomNameGenerator {
public:
    struct NamesList {
        std::vector<std::string> names;
    };

    static constexpr const char* kAsset = "RandomName";
    static constexpr const char* kTooFewNames =
        "Asking for more random names than there actually are!";

    // The list, read from `assets` the first time; an unreadable asset gives an empty list and
    // an error line.
    static const NamesList& CurrentNamesList(const engine::Assets& assets);
    // The first `nbNames` names in list order; with fewer in the list, nullopt and kTooFewNames
    // in *error.
    static std::optional<std::vector<std::string>> GetNames(const engine::Assets& assets,
                                                            int nbNames,
                                                            std::string* error = nullptr);
    // A name at a uniformly drawn position ("" for an empty list).
    static std::string GetRandomName(const engine::Assets& assets);
    // Forgets the list read (tests, a changed assets folder).
    static void Reset();

    // {"names":[...]}: every entry a non-empty text. Never throws.
    static std::optional<NamesList> Parse(std::string_view json, std::string* error = nullptr);

private:
    static inline std::optional<NamesList> current_;
};

}  // namespace tessel

#pragma once
// Where the player's files live: $XDG_DATA_HOME/tessel, else ~/.local/share/tessel.
#include <filesystem>

namespace tessel {

inline constexpr const char* kPlayerStoreFileName = "player.db";

std::filesystem::path DefaultDataDir();
// <dataDir>/player.db
std::filesystem::path PlayerStorePath(const std::filesystem::path& dataDir);

}  // namespace tessel

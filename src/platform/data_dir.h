#pragma once
// Where the player's files live: $XDG_DATA_HOME/tessel, else ~/.local/share/tessel.
#include <filesystem>
#include <system_error>

namespace tessel {

inline constexpr const char* kPlayerStoreFileName = "player.db";

std::filesystem::path DefaultDataDir();
// <dataDir>/player.db
std::filesystem::path PlayerStorePath(const std::filesystem::path& dataDir);

// Creates `dir` and any missing parents for the owner alone (0700): the player's files are no
// other local user's business. Folders that exist already are left as they are.
bool CreatePrivateDirectories(const std::filesystem::path& dir, std::error_code& ec);
// Takes group and other access away from a file of ours that exists; false if it could not.
bool MakeOwnerOnly(const std::filesystem::path& file);

}  // namespace tessel

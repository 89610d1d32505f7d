#include "platform/data_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace tessel {
namespace {
// The XDG rules ignore relative values, so a stray "XDG_DATA_HOME=foo" cannot scatter saves
// into whatever directory the game was started from.
const char* AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return nullptr;
    return value;
}
}  // namespace

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = AbsoluteEnv("XDG_DATA_HOME")) {
        return std::filesystem::path(xdg) / "tessel";
    }
    if (const char* home = AbsoluteEnv("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / "tessel";
    }
    return std::filesystem::path("tessel-data");
}

std::filesystem::path PlayerStorePath(const std::filesystem::path& dataDir) {
    return dataDir / kPlayerStoreFileName;
}

bool CreatePrivateDirectories(const std::filesystem::path& dir, std::error_code& ec) {
    ec.clear();
    if (dir.empty()) return true;
    if (std::filesystem::is_directory(dir, ec)) return true;
    if (dir.has_parent_path() && dir.parent_path() != dir &&
        !CreatePrivateDirectories(dir.parent_path(), ec)) {
        return false;
    }
    // mkdir with the mode itself, so the folder is never open to others, not even briefly.
    if (::mkdir(dir.c_str(), 0700) == 0) return true;
    const int error = errno;
    if (error == EEXIST && std::filesystem::is_directory(dir, ec)) return true;
    ec = std::error_code(error == EEXIST ? ENOTDIR : error, std::generic_category());
    return false;
}

bool MakeOwnerOnly(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(file, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove,
                    ec);
    return !ec;
}

}  // namespace tessel

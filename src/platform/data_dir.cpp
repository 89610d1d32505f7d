#include "platform/data_dir.h"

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

}  // namespace tessel

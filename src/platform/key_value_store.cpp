/*
 * Builds the reads with defaults on the Find calls and routes static access through one
 * process-wide pointer, with a memory store behind it when nothing is installed.
 */
#include "platform/key_value_store.h"

#include <utility>

#include "platform/memory_store.h"

namespace tessel {
namespace {
// A function-local static is set up on first use, so callers do not depend on initialisation order
// between files.
KeyValueStore*& Installed() {
    static KeyValueStore* installed = nullptr;
    return installed;
}

KeyValueStore& Fallback() {
    static MemoryStore fallback;
    return fallback;
}
}  // namespace

int KeyValueStore::GetInt(std::string_view key, int def) const {
    return FindInt(key).value_or(def);
}

std::int64_t KeyValueStore::GetInt64(std::string_view key, std::int64_t def) const {
    return FindInt64(key).value_or(def);
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    return FindFloat(key).value_or(def);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    if (auto value = FindString(key)) return std::move(*value);
    return std::string(def);
}

KeyValueStore& Store() {
    KeyValueStore* installed = Installed();
    return installed ? *installed : Fallback();
}

void InstallStore(KeyValueStore* store) {
    // No values are carried over from the previous store.
    Installed() = store;
}

std::optional<std::string> StoreProblem() {
    return Store().Problem();
}

}  // namespace tessel

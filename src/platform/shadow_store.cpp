/*
 * Routes each key to one of two stores: the base, or memory_ for a shadowed key that this run has
 * changed. Reads choose through Reader and changes through Writer, so the two must agree on
 * written_.
 */
#include "platform/shadow_store.h"

namespace tessel {

ShadowStore::ShadowStore(KeyValueStore& base, const std::vector<std::string>& shadowedKeys)
    : base_(base), keys_(shadowedKeys.begin(), shadowedKeys.end()) {}

const KeyValueStore& ShadowStore::Reader(std::string_view key) const {
    // Only Writer adds to written_, and only shadowed keys, so keys_ needs no second look here.
    if (written_.find(key) != written_.end()) return memory_;
    return base_;
}

KeyValueStore& ShadowStore::Writer(std::string_view key) {
    if (!Shadowed(key)) return base_;
    // Deletes are recorded too: the key is then looked up in memory_, where it is absent, and the
    // base's value can't show through again.
    written_.emplace(key);
    return memory_;
}

std::optional<int> ShadowStore::FindInt(std::string_view key) const {
    return Reader(key).FindInt(key);
}
std::optional<std::int64_t> ShadowStore::FindInt64(std::string_view key) const {
    return Reader(key).FindInt64(key);
}
std::optional<float> ShadowStore::FindFloat(std::string_view key) const {
    return Reader(key).FindFloat(key);
}
std::optional<std::string> ShadowStore::FindString(std::string_view key) const {
    return Reader(key).FindString(key);
}

void ShadowStore::SetInt(std::string_view key, int value) {
    Writer(key).SetInt(key, value);
}
void ShadowStore::SetInt64(std::string_view key, std::int64_t value) {
    Writer(key).SetInt64(key, value);
}
void ShadowStore::SetFloat(std::string_view key, float value) {
    Writer(key).SetFloat(key, value);
}
void ShadowStore::SetString(std::string_view key, std::string_view value) {
    Writer(key).SetString(key, value);
}

bool ShadowStore::HasKey(std::string_view key) const {
    return Reader(key).HasKey(key);
}
void ShadowStore::DeleteKey(std::string_view key) {
    Writer(key).DeleteKey(key);
}

}  // namespace tessel

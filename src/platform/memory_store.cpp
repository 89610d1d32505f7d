/*
 * Holds typed values in an in-memory map. The setters all go through Put and the typed getters
 * through Find, so a key has one value of one type at a time, and a later write may change that
 * type. Once the store is marked unsaved, writes still take effect but are also counted as lost.
 */
#include "platform/memory_store.h"

#include <limits>
#include <utility>

namespace tessel {

// Yields a value only if the key holds exactly a T: a float reads as absent through FindInt,
// though HasKey is still true.
template <typename T>
std::optional<T> MemoryStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return std::nullopt;
}

void MemoryStore::Put(std::string_view key, Value value) {
    if (unsaved_) ++lostWrites_;
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

std::optional<int> MemoryStore::FindInt(std::string_view key) const {
    std::optional<std::int64_t> value = Find<std::int64_t>(key);
    // Integers are kept as 64 bits. With a 32-bit int, 3000000000 set through SetInt64 reads as
    // absent here instead of being truncated.
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}
std::optional<std::int64_t> MemoryStore::FindInt64(std::string_view key) const {
    return Find<std::int64_t>(key);
}
std::optional<float> MemoryStore::FindFloat(std::string_view key) const {
    return Find<float>(key);
}
std::optional<std::string> MemoryStore::FindString(std::string_view key) const {
    return Find<std::string>(key);
}

void MemoryStore::SetInt(std::string_view key, int value) {
    Put(key, std::int64_t{value});
}
void MemoryStore::SetInt64(std::string_view key, std::int64_t value) {
    Put(key, value);
}
void MemoryStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void MemoryStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool MemoryStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemoryStore::DeleteKey(std::string_view key) {
    // Counts even when the key is absent.
    if (unsaved_) ++lostWrites_;
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace tessel

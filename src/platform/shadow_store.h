#pragma once
// A store that passes everything to another store except a few keys, whose writes stay in
// memory for this run: replaying an old level keeps the player's saved level where it was,
// while coins and the rest are saved as usual. A shadowed key reads the other store's value
// until it is first written or deleted here.
#include <set>
#include <string>
#include <vector>

#include "platform/memory_store.h"

namespace tessel {

class ShadowStore : public KeyValueStore {
public:
    ShadowStore(KeyValueStore& base, const std::vector<std::string>& shadowedKeys);

    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<std::int64_t> FindInt64(std::string_view key) const override;
    std::optional<float> FindFloat(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;

    void SetInt(std::string_view key, int value) override;
    void SetInt64(std::string_view key, std::int64_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Flush() override { base_.Flush(); }
    void BeginTransaction() override { base_.BeginTransaction(); }
    void CommitTransaction() override { base_.CommitTransaction(); }
    std::optional<std::string> Problem() const override { return base_.Problem(); }
    std::uint64_t LostWrites() const override { return base_.LostWrites(); }

private:
    bool Shadowed(std::string_view key) const { return keys_.find(key) != keys_.end(); }
    // The store that answers for `key` now.
    const KeyValueStore& Reader(std::string_view key) const;
    KeyValueStore& Writer(std::string_view key);

    KeyValueStore& base_;
    std::set<std::string, std::less<>> keys_;
    std::set<std::string, std::less<>> written_;
    MemoryStore memory_;
};

}  // namespace tessel

#pragma once
// The player's saved values: ints, floats and texts under text keys. Each key keeps one type;
// reading it as another type gives the caller's default, so a value written by an older build
// under a reused key never turns into nonsense.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // nullopt when the key is absent or holds another type.
    virtual std::optional<int> FindInt(std::string_view key) const = 0;
    virtual std::optional<float> FindFloat(std::string_view key) const = 0;
    virtual std::optional<std::string> FindString(std::string_view key) const = 0;

    int GetInt(std::string_view key, int def) const;
    float GetFloat(std::string_view key, float def) const;
    std::string GetString(std::string_view key, std::string_view def) const;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    // Whole numbers past 32 bits (times). Ints and these are one stored kind: a value written
    // with SetInt reads here unchanged, and FindInt gives nullopt for one that does not fit an int.
    virtual std::optional<std::int64_t> FindInt64(std::string_view key) const = 0;
    virtual void SetInt64(std::string_view key, std::int64_t value) = 0;
    std::int64_t GetInt64(std::string_view key, std::int64_t def) const;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Durable on disk when it returns.
    virtual void Flush() = 0;

    // Groups writes so they reach storage together or not at all; nested calls join the
    // outermost group. Stores without storage of their own need no grouping.
    virtual void BeginTransaction() {}
    virtual void CommitTransaction() {}

    // Why progress is not being saved: the reason the latest lost write was lost, or why the
    // store keeps nothing beyond this run. nullopt while every write has reached storage.
    virtual std::optional<std::string> Problem() const { return std::nullopt; }
    // Writes (a group counts as one) that did not reach storage. A caller that must know
    // whether its own write was saved compares the count before and after it.
    virtual std::uint64_t LostWrites() const { return 0; }
};

// The store the static data classes read and write. Never null: until the app or a test
// installs one, an internal memory store stands in.
KeyValueStore& Store();
// The caller keeps ownership; nullptr restores the internal memory store.
void InstallStore(KeyValueStore* store);
// Store().Problem(): what the player should be told when progress is not being saved.
std::optional<std::string> StoreProblem();

// The writes of one player action (a payout, a purchase), committed as one when the outermost
// scope closes: `StoreTransaction tx; UserData::coin += 5; UserData::level += 1;`
class StoreTransaction {
public:
    StoreTransaction() : store_(Store()) { store_.BeginTransaction(); }
    ~StoreTransaction() { store_.CommitTransaction(); }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

private:
    KeyValueStore& store_;
};

}  // namespace tessel

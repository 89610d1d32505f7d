#pragma once
// A store that lives only as long as the process: tests, and the fallback when no file can be
// opened.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>

#include "platform/key_value_store.h"

namespace tessel {

class MemoryStore : public KeyValueStore {
public:
    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<float> FindFloat(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    std::optional<std::int64_t> FindInt64(std::string_view key) const override;
    void SetInt64(std::string_view key, std::int64_t value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Flush() override {}

    // Marks this store as the stand-in for one that could not be opened: it still keeps
    // values for the run, but reports every write as lost, with this reason.
    void MarkUnsaved(std::string reason) { unsaved_ = std::move(reason); }
    std::optional<std::string> Problem() const override { return unsaved_; }
    std::uint64_t LostWrites() const override { return lostWrites_; }

    void Clear() { values_.clear(); }
    std::size_t size() const { return values_.size(); }

private:
    using Value = std::variant<std::int64_t, float, std::string>;
    template <typename T>
    std::optional<T> Find(std::string_view key) const;
    void Put(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> values_;
    std::optional<std::string> unsaved_;
    std::uint64_t lostWrites_ = 0;
};

}  // namespace tessel

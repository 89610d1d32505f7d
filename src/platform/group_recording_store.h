#pragma once
// For tests: a store in front of another that notes, for every write, which group of writes it
// was made in, so a test can check that one player action is written as one group.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_value_store.h"

namespace tessel {

class GroupRecordingStore : public KeyValueStore {
public:
    // Installs itself in front of the store installed now; the destructor puts that one back.
    GroupRecordingStore() : inner_(Store()) { InstallStore(this); }
    ~GroupRecordingStore() override { InstallStore(&inner_); }
    GroupRecordingStore(const GroupRecordingStore&) = delete;
    GroupRecordingStore& operator=(const GroupRecordingStore&) = delete;

    struct Write {
        std::string key;
        int group;  // 0: outside any group; otherwise the outermost group's number, from 1
    };
    std::vector<Write> Take() { return std::exchange(writes_, {}); }
    // The groups the writes were made in (0 standing for "outside any group").
    static std::set<int> GroupsOf(const std::vector<Write>& writes) {
        std::set<int> groups;
        for (const Write& w : writes) groups.insert(w.group);
        return groups;
    }

    std::optional<int> FindInt(std::string_view key) const override { return inner_.FindInt(key); }
    std::optional<std::int64_t> FindInt64(std::string_view key) const override {
        return inner_.FindInt64(key);
    }
    std::optional<float> FindFloat(std::string_view key) const override {
        return inner_.FindFloat(key);
    }
    std::optional<std::string> FindString(std::string_view key) const override {
        return inner_.FindString(key);
    }
    bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }

    void SetInt(std::string_view key, int value) override {
        Note(key);
        inner_.SetInt(key, value);
    }
    void SetInt64(std::string_view key, std::int64_t value) override {
        Note(key);
        inner_.SetInt64(key, value);
    }
    void SetFloat(std::string_view key, float value) override {
        Note(key);
        inner_.SetFloat(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        Note(key);
        inner_.SetString(key, value);
    }
    void DeleteKey(std::string_view key) override {
        Note(key);
        inner_.DeleteKey(key);
    }
    void Flush() override { inner_.Flush(); }

    void BeginTransaction() override {
        if (depth_++ == 0) ++opened_;
        inner_.BeginTransaction();
    }
    void CommitTransaction() override {
        if (depth_ > 0) --depth_;
        inner_.CommitTransaction();
    }

private:
    void Note(std::string_view key) {
        writes_.push_back({std::string(key), depth_ > 0 ? opened_ : 0});
    }

    KeyValueStore& inner_;
    std::vector<Write> writes_;
    int depth_ = 0;
    int opened_ = 0;
};

}  // namespace tessel

#pragma once
// Properties of the player's saved data. Each is a key and a default; reading goes to Store()
// every time and writing goes straight to it, so two screens never disagree about a value.
// Copying one property into another copies the value, never the key.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/key_value_store.h"

namespace tessel {

class StoredInt {
public:
    constexpr StoredInt(std::string_view key, int def) : key_(key), default_(def) {}
    constexpr StoredInt(const StoredInt&) = default;
    StoredInt& operator=(const StoredInt& other) {
        if (&other != this) Set(other.Get());
        return *this;
    }

    constexpr std::string_view key() const { return key_; }
    constexpr int defaultValue() const { return default_; }

    int Get() const { return Store().GetInt(key_, default_); }
    void Set(int value) const { Store().SetInt(key_, value); }
    operator int() const { return Get(); }

    StoredInt& operator=(int value) {
        Set(value);
        return *this;
    }
    StoredInt& operator+=(int amount) { return *this = Get() + amount; }
    StoredInt& operator-=(int amount) { return *this = Get() - amount; }

private:
    std::string_view key_;
    int default_;
};

// Times: seconds since 1970 outlive 32 bits in 2038. Saved under the same int kind, so a value an
// older build wrote as an int reads unchanged.
class StoredInt64 {
public:
    constexpr StoredInt64(std::string_view key, std::int64_t def) : key_(key), default_(def) {}
    constexpr StoredInt64(const StoredInt64&) = default;
    StoredInt64& operator=(const StoredInt64& other) {
        if (&other != this) Set(other.Get());
        return *this;
    }

    constexpr std::string_view key() const { return key_; }
    constexpr std::int64_t defaultValue() const { return default_; }

    std::int64_t Get() const { return Store().GetInt64(key_, default_); }
    void Set(std::int64_t value) const { Store().SetInt64(key_, value); }
    operator std::int64_t() const { return Get(); }

    StoredInt64& operator=(std::int64_t value) {
        Set(value);
        return *this;
    }

private:
    std::string_view key_;
    std::int64_t default_;
};

class StoredFloat {
public:
    constexpr StoredFloat(std::string_view key, float def) : key_(key), default_(def) {}
    constexpr StoredFloat(const StoredFloat&) = default;
    StoredFloat& operator=(const StoredFloat& other) {
        if (&other != this) Set(other.Get());
        return *this;
    }

    constexpr std::string_view key() const { return key_; }
    constexpr float defaultValue() const { return default_; }

    float Get() const { return Store().GetFloat(key_, default_); }
    void Set(float value) const { Store().SetFloat(key_, value); }
    operator float() const { return Get(); }

    StoredFloat& operator=(float value) {
        Set(value);
        return *this;
    }
    StoredFloat& operator+=(float amount) { return *this = Get() + amount; }
    StoredFloat& operator-=(float amount) { return *this = Get() - amount; }

private:
    std::string_view key_;
    float default_;
};

class StoredString {
public:
    constexpr StoredString(std::string_view key, std::string_view def) : key_(key), default_(def) {}
    constexpr StoredString(const StoredString&) = default;
    StoredString& operator=(const StoredString& other) {
        if (&other != this) Set(other.Get());
        return *this;
    }

    constexpr std::string_view key() const { return key_; }
    constexpr std::string_view defaultValue() const { return default_; }

    std::string Get() const { return Store().GetString(key_, default_); }
    void Set(std::string_view value) const { Store().SetString(key_, value); }
    operator std::string() const { return Get(); }

    StoredString& operator=(std::string_view value) {
        Set(value);
        return *this;
    }
    // std::string's own comparisons are templates and would not see the conversion.
    friend bool operator==(const StoredString& stored, std::string_view text) {
        return stored.Get() == text;
    }

private:
    std::string_view key_;
    std::string_view default_;
};

// Saved as the int 1 or 0. Only an exact 1 reads as true, so any other number a damaged or
// hand-edited save holds reads as false.
class StoredBool {
public:
    using Hook = std::function<void(bool)>;

    // hook, when given, points at a callback run with the new value before it is stored.
    constexpr StoredBool(std::string_view key, bool def, const Hook* hook = nullptr)
        : key_(key), default_(def), hook_(hook) {}
    constexpr StoredBool(const StoredBool&) = default;
    StoredBool& operator=(const StoredBool& other) {
        if (&other != this) Set(other.Get());
        return *this;
    }

    constexpr std::string_view key() const { return key_; }
    constexpr bool defaultValue() const { return default_; }

    bool Get() const { return Store().GetInt(key_, default_ ? 1 : 0) == 1; }
    void Set(bool value) const {
        if (hook_ != nullptr && *hook_) (*hook_)(value);
        Store().SetInt(key_, value ? 1 : 0);
    }
    operator bool() const { return Get(); }

    StoredBool& operator=(bool value) {
        Set(value);
        return *this;
    }

private:
    std::string_view key_;
    bool default_;
    const Hook* hook_;
};

}  // namespace tessel

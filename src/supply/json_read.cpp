/*
 * Reads typed values out of parsed JSON with type and range checks, and writes ordered JSON back
 * as text. Lookups go through Find, and the Expect functions check what was found; a failed check
 * ends in Fail, which throws with the path it was given. WholeInt and ParseObject make similar
 * checks but report through their return value. For writing, AppendPretty asks PrintsInline about
 * each value it meets, then hands it to AppendInline or breaks it over lines and recurses.
 */
#include "supply/json_read.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace tessel::json_read {

void Fail(std::string path, std::string problem) {
    throw JsonReadFailure{std::move(path), std::move(problem)};
}

// An empty path stands for the root, so the key gets no leading dot: "LevelData" and "Cells" give
// "LevelData.Cells", an empty path and "Cells" give "Cells".
std::string Member(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return fmt::format("{}.{}", path, key);
}

std::string Element(std::string_view path, std::size_t index) {
    return fmt::format("{}[{}]", path, index);
}

// Null means either no such key or a value that is not an object; a member holding JSON null is
// still found. The pointer refers into the object and must not outlive it.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A value that is not an object also fails as "missing", because Find returns null for it; call
// ExpectObject first to get the type message.
const nlohmann::json& Require(const nlohmann::json& object, std::string_view key,
                              std::string_view objectPath) {
    const nlohmann::json* value = Find(object, key);
    if (!value) Fail(Member(objectPath, key), "missing");
    return *value;
}

namespace {

const char* TypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_float:
            return "a fraction";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        default:
            return "something else";
    }
}

// Must stay noreturn: ExpectInt ends with this call and returns nothing after it.
[[noreturn]] void FailType(const nlohmann::json& value, std::string_view path,
                           std::string_view expected) {
    Fail(std::string(path), fmt::format("expected {}, found {}", expected, TypeName(value)));
}

}  // namespace

void ExpectObject(const nlohmann::json& value, std::string_view path) {
    if (!value.is_object()) FailType(value, path, "an object");
}

void ExpectArray(const nlohmann::json& value, std::string_view path) {
    if (!value.is_array()) FailType(value, path, "an array");
}

// The unsigned test comes first because is_number_integer is also true for unsigned values, and a
// huge one would wrap in the signed read. 3000000000 parses as unsigned, exceeds 2147483647 and
// fails; -3000000000 fails in the signed branch; 3.0 matches neither and fails on its type.
int ExpectInt(const nlohmann::json& value, std::string_view path) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            Fail(std::string(path), fmt::format("{} is out of range", v));
        }
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            Fail(std::string(path), fmt::format("{} is out of range", v));
        }
        return static_cast<int>(v);
    }
    FailType(value, path, "an integer");
}

// Integers pass too. The range is checked as a double because converting an out-of-range double to
// float is undefined: 1e39 fails here, as the largest float is about 3.4e38.
float ExpectFloat(const nlohmann::json& value, std::string_view path) {
    if (!value.is_number()) FailType(value, path, "a number");
    double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        Fail(std::string(path), "is out of range");
    }
    return static_cast<float>(v);
}

std::string ExpectString(const nlohmann::json& value, std::string_view path) {
    if (!value.is_string()) FailType(value, path, "a string");
    return value.get<std::string>();
}

// Only absence keeps the old value: a member present with the wrong type, null included, throws
// before the assignment.
void ReadInt(const nlohmann::json& object, std::string_view key, std::string_view objectPath,
             int& out) {
    if (const nlohmann::json* value = Find(object, key)) {
        out = ExpectInt(*value, Member(objectPath, key));
    }
}

void ReadFloat(const nlohmann::json& object, std::string_view key, std::string_view objectPath,
               float& out) {
    if (const nlohmann::json* value = Find(object, key)) {
        out = ExpectFloat(*value, Member(objectPath, key));
    }
}

// Success is nullptr, so a non-null result is the failure. The unsigned branch comes first for the
// same reason as in ExpectInt, and out is written only once the value has passed.
const char* WholeInt(const nlohmann::json& value, int& out) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return "is out of range";
        out = static_cast<int>(v);
        return nullptr;
    }
    if (!value.is_number_integer()) return "is not a whole number";
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return "is out of range";
    out = static_cast<int>(v);
    return nullptr;
}

bool ParseObject(std::string_view text, nlohmann::json& out, std::string& why) {
    // With exceptions turned off, a syntax error comes back as a discarded value. It is tested
    // before is_object, which is false for it too and would give the wrong reason. On failure out
    // has already been overwritten.
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!out.is_object()) {
        why = "not a JSON object";
        return false;
    }
    return true;
}

std::string DescribeParseError(std::string_view text, std::size_t byte) {
    // `byte` counts from 1 and lies one past the end when the text stops short.
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    if (text.empty()) return "not valid JSON (the text is empty)";
    return fmt::format("not valid JSON (line {}, column {})", line, column);
}

namespace {

// Empty arrays and objects count as plain, since they print as [] or {}.
bool IsScalar(const nlohmann::ordered_json& v) {
    return !v.is_structured() || v.empty();
}

// One line for records of plain values (a slot, a band, a goal), one line per element otherwise,
// so a level file reads as one slot per line.
bool PrintsInline(const nlohmann::ordered_json& v) {
    if (IsScalar(v)) return true;
    // An array stays on one line only if all its elements are plain; an object may also hold
    // arrays of plain values. So {"Col": 1, "Tiles": [2, 3]} fits on one line, while [[2, 3]] and
    // {"A": {"B": 1}} do not.
    for (const auto& child : v) {
        if (IsScalar(child)) continue;
        if (v.is_array()) return false;
        if (!child.is_array()) return false;
        for (const auto& grandchild : child) {
            if (!IsScalar(grandchild)) return false;
        }
    }
    return true;
}

void AppendInline(const nlohmann::ordered_json& v, std::string& out) {
    if (!v.is_structured() || v.empty()) {
        out += v.dump();
        return;
    }
    bool first = true;
    out += v.is_object() ? '{' : '[';
    if (v.is_object()) {
        for (const auto& [key, child] : v.items()) {
            if (!first) out += ", ";
            first = false;
            out += nlohmann::ordered_json(key).dump();
            out += ": ";
            AppendInline(child, out);
        }
    } else {
        for (const auto& child : v) {
            if (!first) out += ", ";
            first = false;
            AppendInline(child, out);
        }
    }
    out += v.is_object() ? '}' : ']';
}

// depth belongs to the line the value starts on, whose indent the caller has already written. At
// depth 1 the children get four spaces and the closing bracket two.
void AppendPretty(const nlohmann::ordered_json& v, int depth, std::string& out) {
    if (PrintsInline(v)) {
        AppendInline(v, out);
        return;
    }
    std::string pad(static_cast<std::size_t>(depth + 1) * 2, ' ');
    bool first = true;
    out += v.is_object() ? "{\n" : "[\n";
    if (v.is_object()) {
        for (const auto& [key, child] : v.items()) {
            if (!first) out += ",\n";
            first = false;
            out += pad;
            out += nlohmann::ordered_json(key).dump();
            out += ": ";
            AppendPretty(child, depth + 1, out);
        }
    } else {
        for (const auto& child : v) {
            if (!first) out += ",\n";
            first = false;
            out += pad;
            AppendPretty(child, depth + 1, out);
        }
    }
    out += '\n';
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
    out += v.is_object() ? '}' : ']';
}

}  // namespace

std::string WriteAuthoredJson(const nlohmann::ordered_json& value) {
    std::string out;
    AppendPretty(value, 0, out);
    out += '\n';
    return out;
}

}  // namespace tessel::json_read

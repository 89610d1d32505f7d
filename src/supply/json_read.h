#pragma once
// Typed reads out of parsed JSON for the authored records (levels, difficulty tables). A read
// that finds the wrong type throws JsonReadFailure naming the member path; each parser catches it
// at its entry and turns it into its one error message, so nothing leaves a parser as a throw.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace tessel::json_read {

struct JsonReadFailure {
    std::string path;     // e.g. "LevelData.Cells[4].Col"
    std::string problem;  // e.g. "expected an integer"
};

[[noreturn]] void Fail(std::string path, std::string problem);

std::string Member(std::string_view path, std::string_view key);
std::string Element(std::string_view path, std::size_t index);

// The member, or null when absent; the object itself must be an object.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);
// The member; fails with "missing" when absent.
const nlohmann::json& Require(const nlohmann::json& object, std::string_view key,
                              std::string_view objectPath);

void ExpectObject(const nlohmann::json& value, std::string_view path);
void ExpectArray(const nlohmann::json& value, std::string_view path);
// A whole number that fits a 32-bit int; 3.0 and true are not integers.
int ExpectInt(const nlohmann::json& value, std::string_view path);
float ExpectFloat(const nlohmann::json& value, std::string_view path);
std::string ExpectString(const nlohmann::json& value, std::string_view path);

// Reads member `key` of `object` into `out` when present; leaves `out` as it is when absent.
void ReadInt(const nlohmann::json& object, std::string_view key, std::string_view objectPath,
             int& out);
void ReadFloat(const nlohmann::json& object, std::string_view key, std::string_view objectPath,
               float& out);

// The text form of authored files (levels, tables): records of plain values on one line, one
// line per element otherwise, two spaces of indent, members in their order, a final newline.
std::string WriteAuthoredJson(const nlohmann::ordered_json& value);

// A whole number that fits an int into `out`: nullptr, or why not ("is not a whole number",
// "is out of range"); 3.0 and true are not whole numbers. For readers that report rather than
// throw.
const char* WholeInt(const nlohmann::json& value, int& out);

// Parses text that must hold one JSON object (stored records, small tables); false with `why`
// "not valid JSON" or "not a JSON object" otherwise. Never throws.
bool ParseObject(std::string_view text, nlohmann::json& out, std::string& why);

// "not valid JSON (line 3, column 7)" for text nlohmann rejects.
std::string DescribeParseError(std::string_view text, std::size_t byte);

}  // namespace tessel::json_read

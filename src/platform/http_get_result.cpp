/*
 * Finds one header in raw text by cutting it into lines and comparing the name before each colon.
 * It works on views into the caller's text and copies only the value it returns.
 */
#include "platform/http_get_result.h"

#include <cctype>

namespace tessel {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, hence the cast.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Lines are split at '\n', so a "\r\n" ending leaves its '\r' here.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::string FindHeader(std::string_view rawHeaders, std::string_view name) {
    while (!rawHeaders.empty()) {
        const std::size_t end = rawHeaders.find('\n');
        std::string_view line = rawHeaders.substr(0, end);
        rawHeaders =
            end == std::string_view::npos ? std::string_view() : rawHeaders.substr(end + 1);
        // Only the first colon splits, so a value such as "07:28:00" keeps its own.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (SameLetters(Trim(line.substr(0, colon)), name)) {
            return std::string(Trim(line.substr(colon + 1)));
        }
    }
    return {};
}

}  // namespace tessel

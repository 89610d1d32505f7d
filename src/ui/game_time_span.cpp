/*
 * Turns a number of seconds into a short text and tells whether its minutes or seconds component
 * is above zero. TimeSpan hands the work to TimeSpanText, which picks one of three authored
 * formats and two whole components. FormatComposite then translates the format to fmt's syntax and
 * renders it.
 */
#include "ui/game_time_span.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/ui.h"

namespace tessel {
namespace {

// "{0:00}" (a custom number format of zeros) becomes "{0:02}"; other specs pass through.
std::string ToFmt(std::string_view format) {
    std::string out;
    out.reserve(format.size() + 4);
    for (std::size_t i = 0; i < format.size(); ++i) {
        char ch = format[i];
        // Doubled braces mean a literal brace in both syntaxes. Both characters are consumed here,
        // so "{{{0}}}" still yields the field "{0}" in the middle.
        if (ch == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += "{{";
            ++i;
            continue;
        }
        if (ch == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += "}}";
            ++i;
            continue;
        }
        if (ch != '{') {
            out += ch;
            continue;
        }
        std::size_t close = format.find('}', i);
        // An unclosed field is copied as it stands; fmt rejects it and FormatComposite falls back
        // to the authored text.
        if (close == std::string_view::npos) {
            out += format.substr(i);
            break;
        }
        std::string_view field = format.substr(i + 1, close - i - 1);
        std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) {
            out += '{';
            out += field;
            out += '}';
        } else {
            std::string_view index = field.substr(0, colon);
            std::string_view spec = field.substr(colon + 1);
            // For "{0:00}" the index is "0" and the spec "00", whose length gives the width in
            // "{0:02}".
            bool zeros = !spec.empty() && spec.find_first_not_of('0') == std::string_view::npos;
            out += '{';
            out += index;
            out += ':';
            if (zeros) {
                out += '0';
                out += std::to_string(spec.size());
            } else {
                out += spec;
            }
            out += '}';
        }
        i = close;
    }
    return out;
}

}  // namespace

std::string Game::FormatComposite(std::string_view format, long long arg0, long long arg1) {
    try {
        return fmt::format(fmt::runtime(ToFmt(format)), arg0, arg1);
    } catch (const fmt::format_error&) {
        // A malformed authored format shows as written rather than stopping the frame.
        return std::string(format);
    }
}

std::string Game::TimeSpanText(double seconds, std::string_view formatD, std::string_view formatH,
                               std::string_view formatM, bool* hasMinutesOrSeconds) {
    // Components as a time span gives them: whole units, truncated toward zero.
    const double totalDays = seconds / 86400.0;
    // The totals keep their fractions and only choose the format; the components below supply the
    // numbers.
    const double totalHours = seconds / 3600.0;
    // Spans beyond any calendar are shown as the longest one; the conversion must stay defined.
    constexpr double kLongest = 1e15;
    // Written as a negation so that NaN, which fails every comparison, is caught too and ends up
    // as zeros.
    if (!(seconds > -kLongest)) seconds = -kLongest;
    if (!(seconds < kLongest)) seconds = kLongest;
    const long long whole = static_cast<long long>(std::trunc(seconds));
    const long long days = whole / 86400;
    // For 11109 seconds: 3 hours, 185 % 60 = 5 minutes and 9 seconds.
    const long long hours = (whole / 3600) % 24;
    const long long minutes = (whole / 60) % 60;
    const long long secs = whole % 60;

    std::string text;
    // Strictly more than one: 86400 seconds gives exactly 1.0 and falls to the hours format, with
    // 24 % 24 = 0 hours.
    if (totalDays > 1.0) {
        text = FormatComposite(formatD, days, hours);
    } else if (totalHours > 1.0) {
        text = FormatComposite(formatH, hours, minutes);
    } else {
        text = FormatComposite(formatM, std::max(0LL, minutes), std::max(0LL, secs));
    }
    // Independent of the format chosen: 3601 seconds shows no seconds in the hours format, yet the
    // flag is true.
    if (hasMinutesOrSeconds) *hasMinutesOrSeconds = minutes > 0 || secs > 0;
    return text;
}

bool Game::TimeSpan(engine::Text* target, double seconds, std::string_view formatD,
                    std::string_view formatH, std::string_view formatM) {
    bool result = false;
    std::string text = TimeSpanText(seconds, formatD, formatH, formatM, &result);
    if (target) target->text = std::move(text);
    return result;
}

}  // namespace tessel

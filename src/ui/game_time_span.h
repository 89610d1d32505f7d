#pragma once
// Time-left texts ("2d 3h", "05:09"...): the span picks the format by its size.
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace tessel {

class Game {
public:
    // Writes the span into `target` (may be null) with formatD(days, hours) when it spans more
    // than a day, formatH(hours, minutes) when more than an hour, else formatM(minutes, seconds).
    // Formats are composite ("{0}d {1}h", "{0:00}:{1:00}"). True when the minutes or the seconds
    // component is above 0.
    static bool TimeSpan(engine::Text* target, double seconds, std::string_view formatD,
                         std::string_view formatH, std::string_view formatM);
    // The text TimeSpan would write.
    static std::string TimeSpanText(double seconds, std::string_view formatD,
                                    std::string_view formatH, std::string_view formatM,
                                    bool* hasMinutesOrSeconds = nullptr);
    // A composite format with two arguments, rendered through fmt ("{0:00}" is two digits).
    static std::string FormatComposite(std::string_view format, long long arg0, long long arg1);
};

}  // namespace tessel

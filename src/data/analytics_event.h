#pragma once
// The game's single door to analytics. Every event is first written to the debug log as
// "eventname: <name>" followed by one "\n<param>: <value>" per parameter, then handed to the
// installed back end (platform/analytics_backend.h). Nothing here throws.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/analytics_backend.h"

namespace tessel {

class AnalyticsEvent {
public:
    using Param = AnalyticsParam;

    static Param Text(std::string_view name, std::string_view value) {
        return {std::string(name), AnalyticsValue(std::string(value))};
    }
    static Param Int(std::string_view name, std::int64_t value) {
        return {std::string(name), AnalyticsValue(value)};
    }
    static Param Double(std::string_view name, double value) {
        return {std::string(name), AnalyticsValue(value)};
    }

    static void LogEvent(std::string_view eventType);
    static void LogEvent(std::string_view eventType, std::string_view paramName,
                         std::string_view paramValue);
    // The value travels as text ("12"), as the dashboards expect for single-value events.
    static void LogEvent(std::string_view eventType, std::string_view paramName,
                         std::int64_t paramValue);
    template <std::integral T>
    requires(!std::same_as<T, bool>) static void LogEvent(std::string_view eventType,
                                                          std::string_view paramName,
                                                          T paramValue) {
        LogEvent(eventType, paramName, static_cast<std::int64_t>(paramValue));
    }

    // Two to six (name, value) pairs in order. Text values stay text; integer values travel
    // as integer params.
    template <typename... Pairs>
    requires(sizeof...(Pairs) >= 4 && sizeof...(Pairs) <= 12 &&
             sizeof...(Pairs) % 2 == 0) static void LogEvent(std::string_view eventType,
                                                             Pairs&&... pairs) {
        std::vector<Param> params;
        params.reserve(sizeof...(Pairs) / 2);
        AppendPairs(params, std::forward<Pairs>(pairs)...);
        LogEvent(eventType, std::move(params));
    }

    static void LogEvent(std::string_view eventType, std::vector<Param> params);

    // Events meant for the analytics SDK itself, bypassing the debug line; typed params.
    static void LogDirect(std::string_view eventName, std::vector<Param> params);

    // The text written to the debug log for an event.
    static std::string DebugLine(std::string_view eventType, const std::vector<Param>& params);

private:
    static Param MakeParam(std::string_view name, std::string_view value) {
        return Text(name, value);
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) static Param MakeParam(std::string_view name, T value) {
        return Int(name, static_cast<std::int64_t>(value));
    }

    static void AppendPairs(std::vector<Param>&) {}
    template <typename Name, typename Value, typename... Rest>
    static void AppendPairs(std::vector<Param>& params, Name&& name, Value&& value,
                            Rest&&... rest) {
        params.push_back(MakeParam(std::string_view(name), std::forward<Value>(value)));
        AppendPairs(params, std::forward<Rest>(rest)...);
    }
};

}  // namespace tessel

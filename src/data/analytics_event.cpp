/*
 * Turns every logging call into one parameter list for Send, which writes the debug line and then
 * submits the event, each step inside its own try block. The LogEvent forms ask for the line and
 * leave the sdk field empty; LogDirect skips the line and marks the event "analytics-direct".
 */
#include "data/analytics_event.h"

#include <fmt/format.h>

#include <exception>

#include "engine/log.h"

namespace tessel {
namespace {

void Send(std::string_view eventType, std::vector<AnalyticsEvent::Param> params, bool writeLine,
          std::string sdk) {
    // Analytics must never cost the player a frame: a failing log sink or back end only loses
    // its own part.
    if (writeLine) {
        // The line is built inside the try as well, so a failure while formatting it is swallowed
        // like a sink's. This must run before params is moved into the event below.
        try {
            engine::Debug::Log(AnalyticsEvent::DebugLine(eventType, params));
        } catch (...) {
        }
    }
    try {
        AnalyticsEventData event;
        event.name = std::string(eventType);
        event.params = std::move(params);
        event.sdk = std::move(sdk);
        SubmitAnalyticsEvent(AnalyticsBackendOrNull(), std::move(event));
    } catch (...) {
    }
}

}  // namespace

std::string AnalyticsEvent::DebugLine(std::string_view eventType,
                                      const std::vector<Param>& params) {
    std::string line = fmt::format("eventname: {}", eventType);
    for (const auto& param : params) {
        line += fmt::format("\n{}: {}", param.name, AnalyticsValueText(param.value));
    }
    return line;
}

void AnalyticsEvent::LogEvent(std::string_view eventType) {
    Send(eventType, {}, true, {});
}

void AnalyticsEvent::LogEvent(std::string_view eventType, std::string_view paramName,
                              std::string_view paramValue) {
    Send(eventType, {Text(paramName, paramValue)}, true, {});
}

void AnalyticsEvent::LogEvent(std::string_view eventType, std::string_view paramName,
                              std::int64_t paramValue) {
    // Formatted here so that the value becomes a text param: 7 is stored as "7", not as an
    // integer.
    Send(eventType, {Text(paramName, fmt::format("{}", paramValue))}, true, {});
}

void AnalyticsEvent::LogEvent(std::string_view eventType, std::vector<Param> params) {
    Send(eventType, std::move(params), true, {});
}

void AnalyticsEvent::LogDirect(std::string_view eventName, std::vector<Param> params) {
    Send(eventName, std::move(params), false, "analytics-direct");
}

}  // namespace tessel

/*
 * Hands each debug line to the registered sinks in the order they were added. The sink list and
 * token counter are process-wide statics, used without a lock. A memory sink registers itself for
 * as long as it lives; the stderr sink is a function that filters by level and can be wrapped to
 * drop repeats.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int token;
    Debug::Sink sink;
};

// Built on first use, so a sink can be added even during the static initialization of another
// source file.
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

int& NextToken() {
    static int next = 1;
    return next;
}

}  // namespace

void Debug::Log(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Debug::Write(LogLevel level, std::string_view text) {
    if (Sinks().empty()) return;
    LogLine line{level, std::string(text)};
    // A sink may add or remove sinks while it runs; iterate over a copy.
    auto sinks = Sinks();
    // A sink added during this loop gets its first line with the next write.
    for (auto& entry : sinks) entry.sink(line);
}

int Debug::AddSink(Sink sink) {
    int token = NextToken()++;
    Sinks().push_back({token, std::move(sink)});
    return token;
}

void Debug::RemoveSink(int token) {
    auto& sinks = Sinks();
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(),
                               [token](const SinkEntry& e) { return e.token == token; }),
                sinks.end());
}

// The registered lambda holds this, so the object must stay at its address, hence no copying, and
// must remove the sink when it goes.
MemoryLogSink::MemoryLogSink()
    : token_(Debug::AddSink([this](const LogLine& line) { lines_.push_back(line); })) {}

MemoryLogSink::~MemoryLogSink() {
    Debug::RemoveSink(token_);
}

std::vector<LogLine> MemoryLogSink::Take() {
    return std::exchange(lines_, {});
}

bool MemoryLogSink::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    });
}

int MemoryLogSink::Count(std::string_view exactText) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text == exactText; }));
}

Debug::Sink EachLineOnce(Debug::Sink sink) {
    // Shared, because Write copies the sinks for each line: a set held by value would be filled in
    // the copy and forgotten.
    auto seen = std::make_shared<std::set<std::pair<LogLevel, std::string>>>();
    return [seen, sink = std::move(sink)](const LogLine& line) {
        // emplace reports true only for a new pair of level and text; the set grows with each
        // distinct line.
        if (seen->emplace(line.level, line.text).second) sink(line);
    };
}

int AddStderrLogSink(LogLevel minimum, bool eachLineOnce) {
    Debug::Sink write = [minimum](const LogLine& line) {
        // Relies on the enum's order: with Warning (1) as the minimum, Info (0) is dropped.
        if (static_cast<int>(line.level) < static_cast<int>(minimum)) return;
        const char* level = line.level == LogLevel::Error     ? "error"
                            : line.level == LogLevel::Warning ? "warning"
                                                              : "info";
        std::fprintf(stderr, "[%s] %s\n", level, line.text.c_str());
    };
    return Debug::AddSink(eachLineOnce ? EachLineOnce(std::move(write)) : std::move(write));
}

}  // namespace engine

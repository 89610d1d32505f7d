#pragma once
// The debug log. Lines the game's behaviour names are written here word for word; sinks decide
// where they go (stderr for a player run, memory for tests and the driver's "log" command).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
};

// Collects every line while it lives; tests and the driver read it.
class MemoryLogSink {
public:
    MemoryLogSink();
    ~MemoryLogSink();
    MemoryLogSink(const MemoryLogSink&) = delete;
    MemoryLogSink& operator=(const MemoryLogSink&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<LogLine> Take();
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view exactText) const;
    void Clear() { lines_.clear(); }

private:
    int token_;
    std::vector<LogLine> lines_;
};

// Passes each distinct line (level and text) on only the first time it comes: for runs that do
// the same work over and over, such as the simulator's thousands of games.
Debug::Sink EachLineOnce(Debug::Sink sink);

// Writes "[level] text" lines of at least `minimum` to stderr.
int AddStderrLogSink(LogLevel minimum = LogLevel::Info, bool eachLineOnce = false);

}  // namespace engine

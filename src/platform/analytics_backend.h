#pragma once
// Where analytics events end up. The game talks to the facade in services/; the facade hands
// typed events to whichever back end the app installed (a JSON-lines file for a player run,
// memory for tests and the driver). Attribution and social SDK calls have their own channels.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessel {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParam {
    std::string name;
    AnalyticsValue value;
};

struct AnalyticsEventData {
    std::string name;
    std::vector<AnalyticsParam> params;
    double time = 0;  // Unix seconds
    std::string session;
    // Empty for events through the facade; otherwise the SDK the call was meant for
    // ("attribution", "social", "analytics-direct").
    std::string sdk;
};

// "text", "int" or "double".
const char* AnalyticsValueTypeName(const AnalyticsValue& value);
// Plain decimal for integers, shortest round-trip form for doubles.
std::string AnalyticsValueText(const AnalyticsValue& value);

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void LogEvent(const AnalyticsEventData& event) = 0;
};

inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";
inline constexpr const char* kSdkEventsFileName = "sdk_events.jsonl";
std::filesystem::path AnalyticsLogPath(const std::filesystem::path& dataDir);
std::filesystem::path SdkEventsLogPath(const std::filesystem::path& dataDir);

// Past this size a log file is renamed to "<name>.1" (replacing the one before) and a new one
// begins, so the files never take more than about twice this.
inline constexpr std::uintmax_t kAnalyticsFileMaxBytes = 8u * 1024u * 1024u;

// One JSON object per line, appended and written through per event so a crash loses at most the
// event being written; a run whose file ends in a line cut short starts on a fresh line. The
// file is for its owner alone. A file that cannot be opened or written is reported once and
// events are dropped.
class JsonlAnalyticsBackend : public AnalyticsBackend {
public:
    explicit JsonlAnalyticsBackend(std::filesystem::path path,
                                   std::uintmax_t maxBytes = kAnalyticsFileMaxBytes);
    ~JsonlAnalyticsBackend() override;
    JsonlAnalyticsBackend(const JsonlAnalyticsBackend&) = delete;
    JsonlAnalyticsBackend& operator=(const JsonlAnalyticsBackend&) = delete;
    void LogEvent(const AnalyticsEventData& event) override;
    const std::filesystem::path& path() const { return path_; }
    // "<path>.1": the file's previous part.
    std::filesystem::path OldPath() const;

protected:
    // Stamped on every line when not empty; an event's own sdk field wins.
    std::string sdkTag_;

private:
    bool EnsureOpen();
    void Close();
    void RotateBefore(std::size_t adding);
    // Writes all of `bytes`; false, with the file closed, when it could not.
    bool Append(const std::string& bytes);
    void ReportFailure(std::string_view what);

    std::filesystem::path path_;
    std::uintmax_t maxBytes_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    // The file ends inside a line: the next event starts a new one.
    bool lineOpen_ = false;
    bool failureReported_ = false;
    bool rotateFailureReported_ = false;
};

// The same lines with an "sdk" field, for calls meant for an attribution or social SDK.
class JsonlSdkBackend : public JsonlAnalyticsBackend {
public:
    JsonlSdkBackend(std::filesystem::path path, std::string sdk,
                    std::uintmax_t maxBytes = kAnalyticsFileMaxBytes);
};

class MemoryAnalyticsBackend : public AnalyticsBackend {
public:
    void LogEvent(const AnalyticsEventData& event) override { events_.push_back(event); }
    const std::vector<AnalyticsEventData>& events() const { return events_; }
    std::vector<AnalyticsEventData> Take();

private:
    std::vector<AnalyticsEventData> events_;
};

// The caller keeps ownership; nullptr uninstalls.
void InstallAnalyticsBackend(AnalyticsBackend* backend);
AnalyticsBackend* AnalyticsBackendOrNull();

enum class SdkChannel { Attribution, Social };
const char* SdkChannelName(SdkChannel channel);  // "attribution" / "social"
void InstallSdkBackend(SdkChannel channel, AnalyticsBackend* backend);
AnalyticsBackend* SdkBackendOrNull(SdkChannel channel);

// One id per process run, so lines from different runs can be told apart in one file. The
// driver sets a fixed one for reproducible output.
const std::string& AnalyticsSessionId();
void SetAnalyticsSessionId(std::string id);

// Stamps time and session when unset and hands the event to the back end; a back end that
// throws loses the event, never the frame. Returns whether a back end took it.
bool SubmitAnalyticsEvent(AnalyticsBackend* backend, AnalyticsEventData event);
bool SubmitSdkEvent(SdkChannel channel, std::string name, std::vector<AnalyticsParam> params);

}  // namespace tessel

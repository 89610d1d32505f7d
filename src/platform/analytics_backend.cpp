/*
 * Writes events as JSON lines to a size-limited file and keeps the process-wide slots for the
 * installed back ends and the session id. Submitting fills in a missing time and session, then
 * calls LogEvent on the given back end. The file back end builds the line first, opens the file,
 * rotates it if the line would not fit, opens again and appends. That order matters: the size and
 * the state of the last line are known only once the file is open, and rotation leaves it closed.
 */
#include "platform/analytics_backend.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "engine/clock.h"
#include "engine/log.h"
#include "platform/data_dir.h"

namespace tessel {
namespace {

AnalyticsBackend*& InstalledAnalytics() {
    static AnalyticsBackend* backend = nullptr;
    return backend;
}

// Indexed by the numeric value of SdkChannel, Attribution 0 and Social 1, so a new channel needs a
// longer array. Both slots start null.
std::array<AnalyticsBackend*, 2>& InstalledSdk() {
    static std::array<AnalyticsBackend*, 2> backends{};
    return backends;
}

// Empty means no id has been chosen yet; AnalyticsSessionId then makes one.
std::string& SessionId() {
    static std::string id;
    return id;
}

nlohmann::json ValueJson(const AnalyticsValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

// The dump has no indent and escapes newlines inside strings, so an event can't span two lines. An
// event without params still gets an empty array, not null.
std::string EventLine(const AnalyticsEventData& event, const std::string& sdkTag) {
    nlohmann::json line = nlohmann::json::object();
    const std::string& sdk = event.sdk.empty() ? sdkTag : event.sdk;
    if (!sdk.empty()) line["sdk"] = sdk;
    line["name"] = event.name;
    nlohmann::json params = nlohmann::json::array();
    for (const auto& param : event.params) {
        params.push_back({{"name", param.name},
                          {"type", AnalyticsValueTypeName(param.value)},
                          {"value", ValueJson(param.value)}});
    }
    line["params"] = std::move(params);
    line["time"] = event.time;
    line["session"] = event.session;
    // Names and texts come from game code and player input alike; a stray byte must not cost
    // the whole event.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The case numbers follow the order of the types in AnalyticsValue; reordering the variant would
// mislabel values.
const char* AnalyticsValueTypeName(const AnalyticsValue& value) {
    switch (value.index()) {
        case 0:
            return "text";
        case 1:
            return "int";
        default:
            return "double";
    }
}

std::string AnalyticsValueText(const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return fmt::format("{}", *integer);
    return fmt::format("{}", std::get<double>(value));
}

std::filesystem::path AnalyticsLogPath(const std::filesystem::path& dataDir) {
    return dataDir / kAnalyticsFileName;
}

std::filesystem::path SdkEventsLogPath(const std::filesystem::path& dataDir) {
    return dataDir / kSdkEventsFileName;
}

JsonlAnalyticsBackend::JsonlAnalyticsBackend(std::filesystem::path path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {}

JsonlAnalyticsBackend::~JsonlAnalyticsBackend() {
    Close();
}

std::filesystem::path JsonlAnalyticsBackend::OldPath() const {
    return std::filesystem::path(path_.native() + ".1");
}

void JsonlAnalyticsBackend::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Recomputes size_ and lineOpen_ on each real open, so they hold for the new descriptor after a
// rotation or a failed write.
bool JsonlAnalyticsBackend::EnsureOpen() {
    if (fd_ >= 0) return true;
    // The data directory may not exist yet on a first run.
    std::error_code ec;
    if (path_.has_parent_path()) CreatePrivateDirectories(path_.parent_path(), ec);
    // Read access is for the pread of the last byte below; O_APPEND puts each write at the current
    // end. The mode applies only to a file created here.
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    // A file from a build that made it readable to all becomes the owner's alone.
    if ((st.st_mode & 077) != 0) ::fchmod(fd_, st.st_mode & 0700);
    size_ = static_cast<std::uintmax_t>(st.st_size);
    // Starting from a newline makes an empty file, or one whose last byte can't be read, count as
    // ending in a whole line.
    char last = '\n';
    if (size_ > 0 && ::pread(fd_, &last, 1, st.st_size - 1) != 1) last = '\n';
    lineOpen_ = last != '\n';
    return true;
}

// With a limit of 1000, a file of 950 bytes and 60 to add, 1010 is too much and the file is
// renamed. An empty file is never rotated, so a line longer than the limit is still written. May
// leave the file closed; the caller opens it again.
void JsonlAnalyticsBackend::RotateBefore(std::size_t adding) {
    if (size_ == 0 || size_ + adding <= maxBytes_) return;
    Close();
    std::error_code ec;
    std::filesystem::rename(path_, OldPath(), ec);
    // Appending on beats losing events; the size check runs again with the next event.
    if (ec && !rotateFailureReported_) {
        rotateFailureReported_ = true;
        engine::Debug::LogError(fmt::format("analytics: cannot rotate {}: {}; appending on",
                                            path_.string(), ec.message()));
    }
}

bool JsonlAnalyticsBackend::Append(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        // A signal came before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
        size_ += static_cast<std::uintmax_t>(n);
    }
    if (done == bytes.size()) return true;
    // Whatever part got in, the next event must not be glued to it.
    if (done > 0) lineOpen_ = true;
    // Closing makes the next event open the file afresh, so logging can resume once the cause is
    // gone.
    Close();
    return false;
}

void JsonlAnalyticsBackend::ReportFailure(std::string_view what) {
    // Once per back end: a missing disk must not flood the log with one line per event.
    if (failureReported_) return;
    failureReported_ = true;
    engine::Debug::LogError(
        fmt::format("analytics: {} {}; events are dropped", what, path_.string()));
}

void JsonlAnalyticsBackend::LogEvent(const AnalyticsEventData& event) {
    try {
        std::string line = EventLine(event, sdkTag_);
        line.push_back('\n');
        if (EnsureOpen()) {
            RotateBefore(line.size() + (lineOpen_ ? 1 : 0));
        }
        if (!EnsureOpen()) {
            ReportFailure("cannot open for appending");
            return;
        }
        // Tested after the second open: a file just begun by rotation is empty and needs no
        // leading newline.
        if (lineOpen_) line.insert(line.begin(), '\n');
        if (Append(line)) {
            lineOpen_ = false;
        } else {
            ReportFailure("cannot write to");
        }
    } catch (const std::exception& e) {
        ReportFailure(fmt::format("error ({}) writing", e.what()));
    } catch (...) {
        ReportFailure("unknown error writing");
    }
}

JsonlSdkBackend::JsonlSdkBackend(std::filesystem::path path, std::string sdk,
                                 std::uintmax_t maxBytes)
    : JsonlAnalyticsBackend(std::move(path), maxBytes) {
    sdkTag_ = std::move(sdk);
}

std::vector<AnalyticsEventData> MemoryAnalyticsBackend::Take() {
    return std::exchange(events_, {});
}

void InstallAnalyticsBackend(AnalyticsBackend* backend) {
    InstalledAnalytics() = backend;
}
AnalyticsBackend* AnalyticsBackendOrNull() {
    return InstalledAnalytics();
}

const char* SdkChannelName(SdkChannel channel) {
    return channel == SdkChannel::Attribution ? "attribution" : "social";
}

void InstallSdkBackend(SdkChannel channel, AnalyticsBackend* backend) {
    InstalledSdk()[static_cast<std::size_t>(channel)] = backend;
}

AnalyticsBackend* SdkBackendOrNull(SdkChannel channel) {
    return InstalledSdk()[static_cast<std::size_t>(channel)];
}

const std::string& AnalyticsSessionId() {
    std::string& id = SessionId();
    if (id.empty()) {
        std::random_device device;
        // Two 32-bit draws fill the high and low halves; the format pads with zeros to 16 hex
        // digits.
        std::uint64_t bits = (std::uint64_t{device()} << 32) ^ device();
        id = fmt::format("{:016x}", bits);
    }
    return id;
}

void SetAnalyticsSessionId(std::string id) {
    SessionId() = std::move(id);
}

// Takes a copy, so stamping leaves the caller's event alone. True means LogEvent returned; the
// file back end handles its own write failures and still counts as success.
bool SubmitAnalyticsEvent(AnalyticsBackend* backend, AnalyticsEventData event) {
    if (!backend) return false;
    try {
        if (event.time == 0) event.time = engine::WallClock::NowSeconds();
        if (event.session.empty()) event.session = AnalyticsSessionId();
        backend->LogEvent(event);
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(
            fmt::format("analytics: event {} dropped: {}", event.name, e.what()));
    } catch (...) {
        engine::Debug::LogError(fmt::format("analytics: event {} dropped", event.name));
    }
    return false;
}

bool SubmitSdkEvent(SdkChannel channel, std::string name, std::vector<AnalyticsParam> params) {
    AnalyticsEventData event;
    event.name = std::move(name);
    event.params = std::move(params);
    event.sdk = SdkChannelName(channel);
    return SubmitAnalyticsEvent(SdkBackendOrNull(channel), std::move(event));
}

}  // namespace tessel

#pragma once
// Tuning values fetched from a server, in the shape of the usual remote-config SDKs: check the
// dependencies, fetch, activate, then read the active values as text. Every completion is
// delivered on the main thread, through the frame's main-thread queue, never inside the call.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class MainThreadQueue;
}

namespace tessel {

class KeyValueStore;

enum class RemoteReadiness { Available, NotAvailable };
enum class FetchStatus { Success, Failure, Pending };
// Invalid is kept for the SDK's shape; the HTTP client reports every failure as Throttled or
// Error.
enum class FetchFailureReason { None, Throttled, Error, Invalid };

const char* ToString(RemoteReadiness readiness);
const char* ToString(FetchStatus status);
const char* ToString(FetchFailureReason reason);

struct LastFetchInfo {
    // Pending until the first attempt has finished.
    FetchStatus status = FetchStatus::Pending;
    FetchFailureReason reason = FetchFailureReason::None;
    double throttleEndUnix = 0;  // no fetch before this moment; 0 when not throttled
    double fetchTimeUnix = 0;    // last successful fetch; 0 when none
};

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    virtual void CheckAndFixDependencies(
        std::function<void(RemoteReadiness, std::string status)> done) = 0;
    // `done` runs when the attempt has finished; LastFetch() tells how it went. A successful
    // fetch younger than cacheAgeSeconds is reused without asking the server.
    virtual void Fetch(double cacheAgeSeconds, std::function<void()> done) = 0;
    // The values of the last successful fetch become the active ones (at once; `done` follows
    // through the queue). Without a successful fetch the active values stay as they are.
    virtual void Activate(std::function<void()> done) = 0;
    // The active value's text, "" when there is none.
    virtual std::string GetValue(std::string_view key) const = 0;
    virtual LastFetchInfo LastFetch() const = 0;
};

struct HttpRemoteConfigOptions {
    std::string url;  // http://host[:port]/path or https://...; empty: no remote configuration
    double connectTimeout = 3;
    double readTimeout = 5;  // for each read; a server trickling bytes is stopped by the deadline
    double fetchDeadline = 15;  // for the whole attempt, connection included
    std::size_t maxBodyBytes = std::size_t{64} * 1024;
};

// GETs the address on a worker thread (in the web build, through the browser's fetch, with the
// whole attempt held to the same deadline). The server answers 200 with one JSON object whose
// members are all strings; 429 throttles for Retry-After seconds; anything else is an error.
// The active values are kept in `cache` (when given) so a run without network starts from the
// values activated last time.
class HttpRemoteConfigService : public RemoteConfigService {
public:
    static constexpr const char* kCacheKey = "remote_config_active";
    // A server asking for a longer pause than this is taken as asking for this long.
    static constexpr double kMaxThrottleSeconds = 24 * 60 * 60;
    static constexpr double kDefaultThrottleSeconds = 60;
    // Longer addresses are refused before any client is made: many servers and proxies refuse
    // longer request lines, and the HTTP library's address parsing is not built for them.
    static constexpr std::size_t kMaxUrlLength = 2048;
    // The longest name DNS can resolve.
    static constexpr std::size_t kMaxHostLength = 253;

    // `mainQueue` must outlive the service.
    HttpRemoteConfigService(HttpRemoteConfigOptions options, engine::MainThreadQueue& mainQueue,
                            KeyValueStore* cache = nullptr);
    // Cancels a fetch in flight and joins its thread; completions still queued are dropped.
    ~HttpRemoteConfigService() override;
    HttpRemoteConfigService(const HttpRemoteConfigService&) = delete;
    HttpRemoteConfigService& operator=(const HttpRemoteConfigService&) = delete;

    void CheckAndFixDependencies(
        std::function<void(RemoteReadiness, std::string status)> done) override;
    void Fetch(double cacheAgeSeconds, std::function<void()> done) override;
    void Activate(std::function<void()> done) override;
    std::string GetValue(std::string_view key) const override;
    LastFetchInfo LastFetch() const override;

    bool FetchInFlight() const;
    const std::map<std::string, std::string, std::less<>>& ActiveValues() const;

    // Whether this build's HTTP library can speak https.
    static bool HttpsSupported();

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace tessel

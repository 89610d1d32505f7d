/*
 * Fetches a flat JSON object of strings over HTTP, keeps it apart until it is activated, and
 * serves lookups from the activated set. Shared state sits in Core and is changed on the main
 * thread; a request runs on a worker thread, or in the browser, and hands back an Outcome through
 * Post, which queues Complete. Fetch settles what it can from the address check, the throttle or
 * recent values and otherwise starts a request, but all these paths end in Complete. Interpret
 * applies the same rules to the answers of both transports. Activate copies the fetched values
 * over the active ones and saves them for the constructor of the next run.
 */
#include "platform/remote_config_service.h"

#include <fmt/format.h>
#if !defined(__EMSCRIPTEN__)
#include <httplib.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "platform/http_get_result.h"
#include "platform/key_value_store.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/web_fetch.h"
#endif

namespace tessel {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

struct ParsedUrl {
    std::string schemeHostPort;  // what httplib::Client takes
    std::string path;            // with the query, never empty
    // Set from the lower-cased scheme; Fetch compares it with HttpsSupported() before a client is
    // made.
    bool https = false;
};

// Returns an error text, or nothing when `out` was filled.
std::optional<std::string> ParseUrl(std::string_view url, ParsedUrl& out) {
    if (url.empty()) return std::string("no remote configuration address");
    // Tested before the checks that quote the address, so a refused long address does not end up
    // whole in a message.
    if (url.size() > HttpRemoteConfigService::kMaxUrlLength) {
        return fmt::format("remote configuration address is {} characters long, at most {}",
                           url.size(), HttpRemoteConfigService::kMaxUrlLength);
    }
    for (char c : url) {
        // The cast matters where char is signed: a byte above 0x7f would be negative and count as
        // a control character.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            return fmt::format(
                "remote configuration address contains a space or control "
                "character: \"{}\"",
                url);
        }
    }
    const auto schemeEnd = url.find("://");
    // Without "://" the scheme stays empty and is refused below, so schemeEnd + 3 is computed from
    // a real position only.
    std::string scheme(url.substr(0, schemeEnd == std::string_view::npos ? 0 : schemeEnd));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") {
        return fmt::format(
            "remote configuration address must start with http:// or https://: "
            "\"{}\"",
            url);
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find('#'));
    const auto authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string path(authorityEnd == std::string_view::npos ? "/" : rest.substr(authorityEnd));
    if (path.front() == '?') path.insert(0, "/");

    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return fmt::format("remote configuration address has an unclosed '[': \"{}\"", url);
        }
        // Bracketed hosts are split at the ']' because an IPv6 address has colons of its own:
        // [::1]:8080 gives host [::1] and port 8080.
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return fmt::format("remote configuration address has a bad host: \"{}\"", url);
            }
            port = after.substr(1);
            if (port.empty()) port = "x";  // "host:" with nothing after is rejected below
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        // The last colon separates the port. In a:1:2 that leaves a:1 as the host, which the colon
        // test below refuses.
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty()) port = "x";
    }
    const bool bracketed = !host.empty() && host.front() == '[';
    // Brackets do not count: [::1] has 5 characters and a length of 3. A host that starts with '['
    // was cut at its ']', so subtracting 2 cannot wrap around.
    const std::size_t hostLength = bracketed ? host.size() - 2 : host.size();
    if (hostLength > HttpRemoteConfigService::kMaxHostLength) {
        return fmt::format("remote configuration address has a host of {} characters, at most {}",
                           hostLength, HttpRemoteConfigService::kMaxHostLength);
    }
    if (host.empty() || host == "[]" || host.find('@') != std::string_view::npos ||
        (!bracketed && host.find(':') != std::string_view::npos)) {
        return fmt::format("remote configuration address has no usable host: \"{}\"", url);
    }
    if (!port.empty()) {
        // Parsing into an unsigned value accepts no sign, and `end` must reach the last character,
        // so 80x is refused just like 0 and 70000.
        unsigned value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
            return fmt::format("remote configuration address has a bad port: \"{}\"", url);
        }
    }
    // `out` is written after the last check, so a refused address leaves it as it was.
    out.schemeHostPort = scheme + "://" + std::string(authority);
    out.path = std::move(path);
    out.https = scheme == "https";
    return std::nullopt;
}

// Fetched and ServerThrottled come from an answer, Cached and LocallyThrottled from Fetch without
// a request; Failed can come from either side.
enum class OutcomeKind { Fetched, Cached, ServerThrottled, LocallyThrottled, Failed };

// `values` counts only with Fetched, `retryAfterSeconds` with ServerThrottled and `message` with
// Failed. The default kind is Failed, so an outcome nobody filled in is not mistaken for a
// success.
struct Outcome {
    OutcomeKind kind = OutcomeKind::Failed;
    Values values;
    double retryAfterSeconds = 0;
    std::string message;
};

Outcome Failed(std::string message) {
    Outcome outcome;
    outcome.message = std::move(message);
    return outcome;
}

// Delay-seconds only; an HTTP date or garbage falls back to the default pause.
double RetryAfterSeconds(std::string_view header) {
    while (!header.empty() && (header.front() == ' ' || header.front() == '\t')) {
        header.remove_prefix(1);
    }
    while (!header.empty() && (header.back() == ' ' || header.back() == '\t')) {
        header.remove_suffix(1);
    }
    // "-5" and "soon" give invalid_argument and "1.5" stops at the dot, so these get the default
    // of 60 s. A number too large for 64 bits is still consumed to its end, passes that test and
    // is then capped at the maximum.
    std::uint64_t seconds = 0;
    auto [end, ec] = std::from_chars(header.data(), header.data() + header.size(), seconds);
    if (header.empty() || ec == std::errc::invalid_argument ||
        end != header.data() + header.size()) {
        return HttpRemoteConfigService::kDefaultThrottleSeconds;
    }
    if (ec == std::errc::result_out_of_range) return HttpRemoteConfigService::kMaxThrottleSeconds;
    return std::min(static_cast<double>(seconds), HttpRemoteConfigService::kMaxThrottleSeconds);
}

// An object whose members are all strings, or an error text.
std::optional<std::string> ParseValues(const std::string& text, Values& out) {
    // The last argument turns exceptions off; malformed text comes back as a discarded value
    // instead.
    nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
    if (body.is_discarded()) return std::string("body is not valid JSON");
    if (!body.is_object()) {
        return fmt::format("body is a JSON {}, not an object", body.type_name());
    }
    // Collected in a local map, so one bad member rejects the whole object and `out` never holds
    // half of it.
    Values values;
    for (const auto& [key, value] : body.items()) {
        if (!value.is_string()) {
            return fmt::format("member \"{}\" is a {}, not a string", key, value.type_name());
        }
        values.emplace(key, value.get<std::string>());
    }
    out = std::move(values);
    return std::nullopt;
}

std::optional<Values> ParseStored(const std::string& text) {
    Values values;
    // ParseValues returns an error text, so a filled optional here means failure.
    if (ParseValues(text, values)) return std::nullopt;
    return values;
}

std::string StoredText(const Values& values) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values) object[key] = value;
    // Invalid UTF-8 is replaced rather than thrown on, so saving cannot fail because of a value's
    // bytes.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Completions are game code; one that throws is logged and must not escape the frame.
template <typename F>
void RunGuarded(const char* what, F&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        engine::Debug::LogError(
            fmt::format("remote config: {} callback threw: {}", what, e.what()));
    } catch (...) {
        engine::Debug::LogError(fmt::format("remote config: {} callback threw", what));
    }
}

#if !defined(__EMSCRIPTEN__)
// Keeps fractions of a second, so 0.3 becomes 300000 microseconds; a negative time-out becomes 0.
std::chrono::microseconds Micros(double seconds) {
    return std::chrono::microseconds(static_cast<std::int64_t>(std::max(0.0, seconds) * 1e6));
}
#endif

// The same judgement of an answer for every transport.
Outcome Interpret(const HttpGetResult& got, const HttpRemoteConfigOptions& options) {
    if (!got.failure.empty()) return Failed(got.failure);
    if (got.status == 429) {
        Outcome outcome;
        outcome.kind = OutcomeKind::ServerThrottled;
        outcome.retryAfterSeconds = RetryAfterSeconds(got.retryAfter);
        return outcome;
    }
    // Status 0 means no response headers were seen; that case goes on to the deadline and
    // transport errors below.
    if (got.status > 0 && got.status != 200)
        return Failed(fmt::format("HTTP status {}", got.status));
    if (got.oversized)
        return Failed(fmt::format("body is larger than {} bytes", options.maxBodyBytes));
    // Completion is looked at before expiry, so an answer that finished just as the deadline
    // passed still counts.
    if (!got.completed) {
        if (got.expired) {
            return Failed(fmt::format("no complete answer within the deadline of {} s",
                                      options.fetchDeadline));
        }
        return Failed(fmt::format("request failed: {}", got.error));
    }
    Outcome outcome;
    if (auto error = ParseValues(got.body, outcome.values)) return Failed(std::move(*error));
    outcome.kind = OutcomeKind::Fetched;
    return outcome;
}

}  // namespace

const char* ToString(RemoteReadiness readiness) {
    return readiness == RemoteReadiness::Available ? "Available" : "NotAvailable";
}

const char* ToString(FetchStatus status) {
    switch (status) {
        case FetchStatus::Success:
            return "Success";
        case FetchStatus::Failure:
            return "Failure";
        // Pending and any value outside the enumeration share this branch.
        default:
            return "Pending";
    }
}

const char* ToString(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::None:
            return "None";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
        default:
            return "Invalid";
    }
}

bool HttpRemoteConfigService::HttpsSupported() {
#if defined(CPPHTTPLIB_OPENSSL_SUPPORT) || defined(__EMSCRIPTEN__)
    return true;
#else
    return false;
#endif
}

// Everything the main thread owns lives here; completions queued for the main thread hold it
// weakly, so a service destroyed before its completion ran simply drops the completion.
struct HttpRemoteConfigService::Core : std::enable_shared_from_this<Core> {
    // A bad address does not throw; its error is kept and reported later by the readiness check
    // and by each Fetch.
    Core(HttpRemoteConfigOptions opts, engine::MainThreadQueue& queue, KeyValueStore* store)
        : options(std::move(opts)), mainQueue(queue), cache(store) {
        urlError = ParseUrl(options.url, url);
    }
    ~Core() { StopWorker(); }

    HttpRemoteConfigOptions options;
    engine::MainThreadQueue& mainQueue;
    // May be null, in which case nothing is saved; the core does not own it.
    KeyValueStore* cache;
    ParsedUrl url;
    std::optional<std::string> urlError;

    Values active;
    // Values of the last successful fetch. Failures leave them alone, and Activate copies them
    // rather than moving them out, because the cache-age test in Fetch needs them to be present.
    std::optional<Values> fetched;
    LastFetchInfo last;
    // True from Fetch until Complete, also for outcomes that need no request.
    bool inFlight = false;
    // Completions of all the Fetch calls that share the current attempt, in call order.
    std::vector<std::function<void()>> waiting;

#if defined(__EMSCRIPTEN__)
    // The browser runs the request; its completion arrives on the main thread.
    std::uint64_t liveFetch = 0;
#else
    std::thread worker;
    // Set by StopWorker and never reset, so a stopped core cannot make another request.
    std::atomic<bool> cancelled{false};
    std::mutex clientMutex;
    httplib::Client* liveClient = nullptr;  // guarded by clientMutex
    HttpGetResult RunRequest();
#endif

    void Post(std::weak_ptr<Core> self, Outcome outcome);
    void Complete(Outcome outcome);
    void StopWorker();
    void StartRequest();
};

// Called from the worker as well as the main thread. Complete runs in a later queue pass, and the
// locked pointer keeps the core alive until it returns, even if a callback destroys the service.
void HttpRemoteConfigService::Core::Post(std::weak_ptr<Core> self, Outcome outcome) {
    mainQueue.Enqueue([self = std::move(self), outcome = std::move(outcome)]() mutable {
        if (auto core = self.lock()) core->Complete(std::move(outcome));
    });
}

void HttpRemoteConfigService::Core::Complete(Outcome outcome) {
#if defined(__EMSCRIPTEN__)
    liveFetch = 0;
#else
    // The worker's last act was queuing this completion, so the join is immediate.
    if (worker.joinable()) worker.join();
#endif
    const double now = engine::WallClock::NowSeconds();
    switch (outcome.kind) {
        case OutcomeKind::Fetched:
            fetched = std::move(outcome.values);
            // The third member, throttleEndUnix, goes back to 0, so a success ends any throttle.
            last = {FetchStatus::Success, FetchFailureReason::None, 0, now};
            break;
        case OutcomeKind::Cached:
            // fetchTimeUnix is left alone: the age of reused values counts from the real fetch,
            // otherwise frequent calls would keep them fresh for ever.
            last.status = FetchStatus::Success;
            last.reason = FetchFailureReason::None;
            break;
        case OutcomeKind::ServerThrottled:
            last.status = FetchStatus::Failure;
            last.reason = FetchFailureReason::Throttled;
            // With a clock of 1700000000 and Retry-After: 120 the pause ends at 1700000120.
            last.throttleEndUnix = now + outcome.retryAfterSeconds;
            engine::Debug::LogWarning(fmt::format(
                "remote config: server throttled fetches for {} s", outcome.retryAfterSeconds));
            break;
        case OutcomeKind::LocallyThrottled:
            // throttleEndUnix stays, so asking during the pause does not lengthen it.
            last.status = FetchStatus::Failure;
            last.reason = FetchFailureReason::Throttled;
            break;
        case OutcomeKind::Failed:
            last.status = FetchStatus::Failure;
            last.reason = FetchFailureReason::Error;
            last.throttleEndUnix = 0;
            // An address refused for its length is not echoed whole.
            engine::Debug::LogWarning(
                options.url.size() > kMaxUrlLength
                    ? fmt::format("remote config: fetch failed: {}", outcome.message)
                    : fmt::format("remote config: fetch from {} failed: {}", options.url,
                                  outcome.message));
            break;
    }
    // Both the flag and the list are reset before the callbacks run. A callback may call Fetch
    // again, which then starts a new attempt and adds to a fresh list, not to the one being
    // walked.
    inFlight = false;
    auto callbacks = std::exchange(waiting, {});
    for (auto& done : callbacks) RunGuarded("fetch", done);
}

#if defined(__EMSCRIPTEN__)
void HttpRemoteConfigService::Core::StopWorker() {
    if (liveFetch) WebFetch::Cancel(liveFetch);
    liveFetch = 0;
}

void HttpRemoteConfigService::Core::StartRequest() {
    WebFetchRequest request;
    request.url = options.url;
    request.accept = "application/json";
    request.deadlineSeconds = options.fetchDeadline;
    request.maxBodyBytes = options.maxBodyBytes;
    std::weak_ptr<Core> weak = shared_from_this();
    // The callback reads `options` through `this`, so it needs a living core; StopWorker cancels
    // the request before the core is destroyed.
    liveFetch = WebFetch::Start(request, [this, weak](HttpGetResult response) {
        Post(weak, Interpret(response, options));
    });
}
#else
void HttpRemoteConfigService::Core::StopWorker() {
    // Set before the lock is taken. RunRequest tests the flag under the same mutex before it
    // publishes its client, so either the client is found here and stopped, or the worker sees the
    // flag and gives up.
    cancelled = true;
    {
        std::lock_guard lock(clientMutex);
        // Shuts the socket of a request in flight; a connect in progress still runs to its
        // time-out.
        if (liveClient) liveClient->stop();
    }
    // The join is outside the lock, since the worker needs clientMutex to withdraw its client;
    // joining while holding it would deadlock. A second call finds nothing to join.
    if (worker.joinable()) worker.join();
}

// Runs on the worker thread: touches only the options, the url and the cancellation state.
HttpGetResult HttpRemoteConfigService::Core::RunRequest() {
    httplib::Client client(url.schemeHostPort);
    if (!client.is_valid()) {
        return HttpGetResult::Failure(
            fmt::format("cannot make an HTTP client for {}", url.schemeHostPort));
    }
    client.set_connection_timeout(Micros(options.connectTimeout));
    client.set_read_timeout(Micros(options.readTimeout));
    client.set_write_timeout(Micros(options.readTimeout));
    client.set_keep_alive(false);
    // A redirect is not followed and comes back as its own status, which Interpret reports as an
    // error.
    client.set_follow_location(false);
    {
        std::lock_guard lock(clientMutex);
        if (cancelled) return HttpGetResult::Failure("cancelled");
        liveClient = &client;
    }

    // The time-outs above hold for each connect and read; a server that sends a byte now and
    // then would keep the attempt open for ever, so the whole attempt has a deadline too.
    std::mutex deadlineMutex;
    // Waiting on a condition lets a quick answer end the watchdog at once instead of after the
    // full deadline.
    std::condition_variable finishedSignal;
    bool finished = false;
    std::atomic<bool> expired{false};
    std::thread watchdog([&] {
        std::unique_lock lock(deadlineMutex);
        if (finishedSignal.wait_for(lock, Micros(options.fetchDeadline), [&] { return finished; }))
            return;
        // Set before the socket is shut, so the reason is already known when Get returns with an
        // error. The watchdog holds deadlineMutex while taking clientMutex; no other path takes
        // the two in the opposite order.
        expired = true;
        std::lock_guard clientLock(clientMutex);
        if (liveClient) liveClient->stop();
    });
    auto stopWatchdog = [&] {
        {
            std::lock_guard lock(deadlineMutex);
            // Changed under the mutex, so the watchdog cannot miss it between testing the flag and
            // going to sleep.
            finished = true;
        }
        finishedSignal.notify_all();
        // The joinable test allows the second call made by JoinOnExit.
        if (watchdog.joinable()) watchdog.join();
    };
    // Joined on every way out, a throwing callback included.
    struct JoinOnExit {
        decltype(stopWatchdog)& stop;
        ~JoinOnExit() { stop(); }
    } joinOnExit{stopWatchdog};

    const std::size_t limit = options.maxBodyBytes;
    int status = 0;
    std::string retryAfter;
    std::string body;
    bool oversized = false;
    const httplib::Headers headers{{"Accept", "application/json"}};
    // The first callback runs once the headers are in, the second for each piece of the body.
    // Returning false from either ends the transfer and makes the result an error, so the reason
    // is kept in the locals above.
    auto result = client.Get(
        url.path, headers,
        [&](const httplib::Response& response) {
            status = response.status;
            retryAfter = response.get_header_value("Retry-After");
            // Only a 200 has a body worth reading; the status alone decides the rest.
            if (status != 200) return false;
            // A declared length over the limit saves the download. A header that is missing or
            // does not parse is no error, because the receiver below counts the real bytes.
            if (response.has_header("Content-Length")) {
                const std::string length = response.get_header_value("Content-Length");
                std::uint64_t declared = 0;
                auto [end, ec] =
                    std::from_chars(length.data(), length.data() + length.size(), declared);
                if (ec == std::errc::result_out_of_range ||
                    (ec == std::errc() && declared > limit)) {
                    oversized = true;
                    return false;
                }
            }
            return !cancelled.load();
        },
        [&](const char* data, std::size_t length) {
            if (cancelled) return false;
            // body.size() never exceeds the limit, so the subtraction cannot wrap, whereas a sum
            // could overflow. With a limit of 256 and 192 bytes held, 64 more fit and 65 do not.
            if (length > limit - body.size()) {
                oversized = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
    // After the join `expired` can no longer change and the watchdog no longer touches the client.
    stopWatchdog();
    {
        // StopWorker may run at this moment; under the lock it sees either a client that still
        // exists or null.
        std::lock_guard lock(clientMutex);
        liveClient = nullptr;
    }

    if (cancelled) return HttpGetResult::Failure("cancelled");
    HttpGetResult response;
    response.status = status;
    response.retryAfter = std::move(retryAfter);
    response.body = std::move(body);
    response.oversized = oversized;
    response.completed = static_cast<bool>(result);
    response.expired = expired;
    if (!result) {
        response.error = httplib::to_string(result.error());
        if (result.error() == httplib::Error::Read)
            response.error += " (no answer in time or connection lost)";
    }
    return response;
}

void HttpRemoteConfigService::Core::StartRequest() {
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (worker.joinable()) worker.join();
    std::weak_ptr<Core> weak = shared_from_this();
    Core* raw = this;
    // The destructor joins this thread before the core can go, so the raw pointer stays valid.
    worker = std::thread([raw, weak] {
        Outcome outcome;
        // An exception leaving the thread function would also terminate the program. Turning it
        // into an outcome makes sure Complete runs; without that, inFlight would stay true and
        // later fetches would wait for ever.
        try {
            outcome = Interpret(raw->RunRequest(), raw->options);
        } catch (const std::exception& e) {
            outcome = Failed(fmt::format("unexpected error: {}", e.what()));
        } catch (...) {
            outcome = Failed("unexpected error");
        }
        raw->Post(weak, std::move(outcome));
    });
}
#endif

// Stored values become active but do not count as fetched: LastFetch() stays Pending, and an
// Activate before the first success does not write to the store.
HttpRemoteConfigService::HttpRemoteConfigService(HttpRemoteConfigOptions options,
                                                 engine::MainThreadQueue& mainQueue,
                                                 KeyValueStore* cache)
    : core_(std::make_shared<Core>(std::move(options), mainQueue, cache)) {
    if (!cache || !cache->HasKey(kCacheKey)) return;
    if (auto stored = ParseStored(cache->GetString(kCacheKey, ""))) {
        core_->active = std::move(*stored);
    } else {
        engine::Debug::LogError(
            fmt::format("remote config: stored key \"{}\" is not a JSON object of strings; ignored",
                        kCacheKey));
    }
}

HttpRemoteConfigService::~HttpRemoteConfigService() {
    core_->StopWorker();
}

void HttpRemoteConfigService::CheckAndFixDependencies(
    std::function<void(RemoteReadiness, std::string status)> done) {
    // Judged from the address and the build alone, with no network traffic and nothing repaired;
    // "ready" does not mean that the server answers.
    RemoteReadiness readiness = RemoteReadiness::Available;
    std::string status = "ready: " + core_->options.url;
    if (core_->urlError) {
        readiness = RemoteReadiness::NotAvailable;
        status = *core_->urlError;
    } else if (core_->url.https && !HttpsSupported()) {
        readiness = RemoteReadiness::NotAvailable;
        status = "https is not supported: this build's cpp-httplib has no OpenSSL support";
    }
    std::weak_ptr<Core> weak = core_;
    core_->mainQueue.Enqueue(
        [weak, readiness, status = std::move(status), done = std::move(done)]() mutable {
            // An empty callback is allowed, and a service destroyed in the meantime drops the
            // call.
            if (!weak.lock() || !done) return;
            RunGuarded("readiness", [&] { done(readiness, std::move(status)); });
        });
}

void HttpRemoteConfigService::Fetch(double cacheAgeSeconds, std::function<void()> done) {
    Core& core = *core_;
    // Added before the in-flight test, so a late caller is told about the running attempt,
    // whatever cache age it asked for.
    if (done) core.waiting.push_back(std::move(done));
    // One attempt at a time: callers arriving meanwhile hear about the attempt in flight.
    if (core.inFlight) return;
    core.inFlight = true;

    const double now = engine::WallClock::NowSeconds();
    if (core.urlError) {
        core.Post(core_, Failed(*core.urlError));
        return;
    }
    if (core.url.https && !HttpsSupported()) {
        core.Post(core_, Failed("https is not supported: this build's cpp-httplib has no "
                                "OpenSSL support"));
        return;
    }
    // The throttle comes before the cache, so a call during the pause reports Throttled even if
    // recent values exist. At the exact end of the pause a request is allowed again.
    if (core.last.throttleEndUnix > now) {
        Outcome outcome;
        outcome.kind = OutcomeKind::LocallyThrottled;
        core.Post(core_, std::move(outcome));
        return;
    }
    // The comparison is strict: with a cache age of 3600, values 3599 s old are reused and values
    // 3600 s old are not. An age of 0 or less always asks the server.
    if (core.fetched && cacheAgeSeconds > 0 && now - core.last.fetchTimeUnix < cacheAgeSeconds) {
        Outcome outcome;
        outcome.kind = OutcomeKind::Cached;
        core.Post(core_, std::move(outcome));
        return;
    }

    core.StartRequest();
}

void HttpRemoteConfigService::Activate(std::function<void()> done) {
    Core& core = *core_;
    if (core.fetched) {
        // Takes effect before the call returns, so GetValue sees the new values even before `done`
        // has run. The whole map is replaced, and keys the server no longer sends disappear.
        core.active = *core.fetched;
        if (core.cache) core.cache->SetString(kCacheKey, StoredText(core.active));
    }
    std::weak_ptr<Core> weak = core_;
    core.mainQueue.Enqueue([weak, done = std::move(done)] {
        if (!weak.lock() || !done) return;
        RunGuarded("activate", done);
    });
}

std::string HttpRemoteConfigService::GetValue(std::string_view key) const {
    // The map's transparent comparator takes the string_view without building a string. A missing
    // key and an empty value look the same to the caller.
    auto found = core_->active.find(key);
    return found == core_->active.end() ? std::string() : found->second;
}

LastFetchInfo HttpRemoteConfigService::LastFetch() const {
    return core_->last;
}

bool HttpRemoteConfigService::FetchInFlight() const {
    return core_->inFlight;
}

const std::map<std::string, std::string, std::less<>>& HttpRemoteConfigService::ActiveValues()
    const {
    // A reference to the live map: its contents change with the next Activate that has fetched
    // values, and it must not be used after the service is gone.
    return core_->active;
}

}  // namespace tessel

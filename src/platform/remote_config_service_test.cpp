/*
 * Runs the HTTP service against real servers on the loopback interface and checks what it reports,
 * logs, stores and activates. The fixture fixes the wall clock, so throttle ends and fetch times
 * can be compared exactly, and it owns the queue through which completions arrive. FetchNow and
 * ActivateNow start an operation and pump that queue until its callback has set a flag. Handlers
 * run on server threads, so what they share with a test goes through atomics, Seen or Gate. Such
 * objects are declared before the server that uses them, so they outlive its handlers.
 */
#include "platform/remote_config_service.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "platform/memory_store.h"
#include "support/canned_http_server.h"

namespace tessel {
namespace {

using namespace std::chrono_literals;
using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Small enough that a few hundred bytes cross it; the "larger than 256 bytes" log fragments depend
// on this value.
constexpr std::size_t kLimit = 256;

// Holds stalling handlers until opened; bounded so a failed test cannot hang.
class Gate {
public:
    void Wait() {
        std::unique_lock lock(mutex_);
        // The result is ignored: after 10 s the handler simply goes on and answers. The predicate
        // also covers a gate opened before the wait began.
        opened_.wait_for(lock, 10s, [this] { return open_; });
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            // Changed under the mutex so that a handler about to sleep cannot miss the
            // notification. The gate is never shut again.
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// A server on 127.0.0.1 with a free port, serving one handler on every path. It opens the
// gate before stopping, so handlers stalled on it never keep the server from stopping.
class LoopbackServer {
public:
    explicit LoopbackServer(Handler handler, Gate* gate = nullptr)
        : handler_(std::move(handler)), gate_(gate) {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the handler runs, so a test can see that a request has arrived while
            // its handler is still held at a gate.
            ++hits_;
            handler_(req, res);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Without a port no thread is started, and ok() stays false for the test to assert on.
        if (port_ <= 0) return;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so wait for it (bounded).
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        // The gate has to open first: stopping waits for running handlers, and one held at the
        // gate would delay it by up to 10 s.
        if (gate_) gate_->Open();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    bool ok() const { return port_ > 0 && server_.is_running(); }
    std::string Url(const std::string& path = "/config") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    // Hits are how the tests tell a real request from an answer given locally.
    int hits() const { return hits_; }

private:
    Handler handler_;
    Gate* gate_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<int> hits_{0};
};

// What a handler saw, read by the test after the fetch completed.
struct Seen {
    void Set(std::string key, std::string value) {
        std::lock_guard lock(mutex);
        values[std::move(key)] = std::move(value);
    }
    std::string Get(const std::string& key) {
        std::lock_guard lock(mutex);
        // A key that was never set reads as "", and operator[] adds it to the map.
        return values[key];
    }
    std::mutex mutex;
    std::map<std::string, std::string> values;
};

HttpRemoteConfigOptions Options(std::string url) {
    HttpRemoteConfigOptions options;
    options.url = std::move(url);
    // Short time-outs keep the failure tests quick. fetchDeadline keeps its default of 15 s, so a
    // silent server runs into the 0.3 s read time-out first.
    options.connectTimeout = 0.5;
    options.readTimeout = 0.3;
    options.maxBodyBytes = kLimit;
    return options;
}

// Runs frames until `done` is set; the bound only keeps a broken build from hanging CI.
bool RunUntil(engine::MainThreadQueue& queue, const bool& done) {
    // Uses the steady clock because the fixture holds the wall clock still; a limit based on that
    // would never pass.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        // Callbacks run inside RunPass on this thread, so `done` can be a plain bool, although the
        // request itself runs on another thread.
        queue.RunPass();
        if (!done) std::this_thread::sleep_for(1ms);
    }
    return done;
}

class RemoteConfigTest : public ::testing::Test {
protected:
    // The fixed time is global to the process, so TearDown has to reset it for the tests that
    // follow.
    void SetUp() override { engine::WallClock::SetFixed(kNow); }
    void TearDown() override { engine::WallClock::Reset(); }

    // Fetches and waits for the completion; false when it never came.
    bool FetchNow(HttpRemoteConfigService& service, double cacheAge = 0) {
        bool done = false;
        service.Fetch(cacheAge, [&] { done = true; });
        return RunUntil(queue, done);
    }
    bool ActivateNow(HttpRemoteConfigService& service) {
        bool done = false;
        service.Activate([&] { done = true; });
        return RunUntil(queue, done);
    }

    static constexpr double kNow = 1'700'000'000;
    // A fixture member, so it outlives the services the tests create as locals, as the constructor
    // requires.
    engine::MainThreadQueue queue;
    engine::MemoryLogSink log;
};

// A port that was free a moment ago; nothing listens on it. (An unstarted httplib::Server
// keeps its socket listening, so it cannot serve for this.)
int UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname then tells which, and closing the
    // socket releases it. Any failure gives -1.
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

using testing::CannedHttpServer;

void Json(httplib::Response& res, const std::string& body) {
    res.set_content(body, "application/json");
}

TEST_F(RemoteConfigTest, SuccessfulFetchBecomesActiveOnlyAfterActivate) {
    Seen seen;
    LoopbackServer server([&](const httplib::Request& req, httplib::Response& res) {
        seen.Set("path", req.path);
        seen.Set("accept", req.get_header_value("Accept"));
        // The value of diff_config is itself JSON text. It has to come back as a string with its
        // escapes resolved, not as a nested object.
        Json(res, R"({"inter_capping":"30","diff_config":"{\"spawn\":[1,2]}","empty":""})");
    });
    ASSERT_TRUE(server.ok());
    HttpRemoteConfigService service(Options(server.Url("/game/config")), queue);

    bool called = false;
    // Starts at the opposite of the expected value, so the check below fails if the callback does
    // not deliver it.
    RemoteReadiness readiness = RemoteReadiness::NotAvailable;
    service.CheckAndFixDependencies([&](RemoteReadiness r, const std::string&) {
        readiness = r;
        called = true;
    });
    EXPECT_FALSE(called) << "completions arrive through the queue, not inside the call";
    ASSERT_TRUE(RunUntil(queue, called));
    EXPECT_EQ(readiness, RemoteReadiness::Available);

    // The readiness check is not an attempt, so the status is still Pending.
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Pending);
    ASSERT_TRUE(FetchNow(service));
    const LastFetchInfo info = service.LastFetch();
    EXPECT_EQ(info.status, FetchStatus::Success);
    EXPECT_EQ(info.reason, FetchFailureReason::None);
    EXPECT_DOUBLE_EQ(info.fetchTimeUnix, kNow);
    EXPECT_DOUBLE_EQ(info.throttleEndUnix, 0);
    EXPECT_EQ(seen.Get("path"), "/game/config");
    EXPECT_EQ(seen.Get("accept"), "application/json");
    // Fetched but not yet activated, so the lookup finds nothing.
    EXPECT_EQ(service.GetValue("inter_capping"), "");

    ASSERT_TRUE(ActivateNow(service));
    EXPECT_EQ(service.GetValue("inter_capping"), "30");
    EXPECT_EQ(service.GetValue("diff_config"), R"({"spawn":[1,2]})");
    EXPECT_EQ(service.GetValue("empty"), "");
    EXPECT_EQ(service.GetValue("missing"), "");
    // GetValue returns "" for both "empty" and "missing"; the size shows that the empty value is
    // stored and the missing one is not.
    EXPECT_EQ(service.ActiveValues().size(), 3u);
    EXPECT_FALSE(service.FetchInFlight());
}

TEST_F(RemoteConfigTest, BodyOfExactlyTheLimitIsAccepted) {
    const std::string prefix = R"({"k":")";
    // The prefix has 6 characters and the closing quote and brace 2, so 248 letters make 256 in
    // all. Neither the Content-Length test nor the byte count may refuse a body that just fills
    // the limit.
    const std::string body = prefix + std::string(kLimit - prefix.size() - 2, 'v') + R"("})";
    ASSERT_EQ(body.size(), kLimit);
    LoopbackServer server(
        [&](const httplib::Request&, httplib::Response& res) { Json(res, body); });
    ASSERT_TRUE(server.ok());
    HttpRemoteConfigService service(Options(server.Url()), queue);
    ASSERT_TRUE(FetchNow(service));
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Success);
}

TEST_F(RemoteConfigTest, ThrottledByServerForRetryAfterSeconds) {
    struct Case {
        const char* retryAfter;  // nullptr: no header
        double expectedSeconds;
    };
    // Whole seconds are taken as they are, with blanks around them trimmed. A sign, a fraction, a
    // word or a date falls back to 60, and 999999999 is cut to 86400.
    const Case cases[] = {
        {"120", 120},
        {nullptr, 60},
        {"soon", 60},
        {"-5", 60},
        {" 7 ", 7},
        {"1.5", 60},
        {"Wed, 21 Oct 2015 07:28:00 GMT", 60},
        {"999999999", HttpRemoteConfigService::kMaxThrottleSeconds},
    };
    for (const auto& c : cases) {
        const std::string label = c.retryAfter ? c.retryAfter : "(none)";
        LoopbackServer server([&](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            if (c.retryAfter) res.set_header("Retry-After", c.retryAfter);
        });
        ASSERT_TRUE(server.ok());
        // A new service for each case, since the throttle of the previous one would stop the
        // request.
        HttpRemoteConfigService service(Options(server.Url()), queue);
        ASSERT_TRUE(FetchNow(service)) << label;
        const LastFetchInfo info = service.LastFetch();
        EXPECT_EQ(info.status, FetchStatus::Failure) << label;
        EXPECT_EQ(info.reason, FetchFailureReason::Throttled) << label;
        EXPECT_DOUBLE_EQ(info.throttleEndUnix, kNow + c.expectedSeconds) << label;
    }
}

TEST_F(RemoteConfigTest, NoRequestUntilTheThrottleEnds) {
    std::atomic<int> answer{429};
    LoopbackServer server([&](const httplib::Request&, httplib::Response& res) {
        // The answer can be switched between fetches; it is atomic because the handler reads it on
        // a server thread.
        if (answer == 429) {
            res.status = 429;
            res.set_header("Retry-After", "100");
        } else {
            Json(res, R"({"a":"1"})");
        }
    });
    ASSERT_TRUE(server.ok());
    HttpRemoteConfigService service(Options(server.Url()), queue);
    ASSERT_TRUE(FetchNow(service));
    ASSERT_EQ(server.hits(), 1);

    answer = 200;
    // One second before the end: the server would now answer 200, but the hit count shows it is
    // not asked, and the end stays at kNow + 100 instead of moving.
    engine::WallClock::SetFixed(kNow + 99);
    ASSERT_TRUE(FetchNow(service));
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(service.LastFetch().reason, FetchFailureReason::Throttled);
    EXPECT_DOUBLE_EQ(service.LastFetch().throttleEndUnix, kNow + 100);

    // The pause is over at exactly this second, since Fetch holds back only while the end is later
    // than now. The success then clears throttleEndUnix.
    engine::WallClock::SetFixed(kNow + 100);
    ASSERT_TRUE(FetchNow(service));
    EXPECT_EQ(server.hits(), 2);
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Success);
    EXPECT_DOUBLE_EQ(service.LastFetch().throttleEndUnix, 0);
}

TEST_F(RemoteConfigTest, BadAnswersFailWithErrorAndKeepTheActiveValues) {
    struct Case {
        const char* label;
        Handler handler;
        const char* logFragment;
    };
    // 6 + 256 + 2 = 264 bytes, 8 over the limit. It is sent with a Content-Length, so the header
    // alone is enough to refuse it.
    const std::string big = R"({"k":")" + std::string(kLimit, 'v') + R"("})";
    const Case cases[] = {
        {"status 500",
         [](const httplib::Request&, httplib::Response& res) {
             res.status = 500;
             // A well-formed object in the body shows that the status decides and the body is not
             // used.
             Json(res, R"({"a":"9"})");
         },
         "HTTP status 500"},
        {"redirect",
         [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/elsewhere"); },
         "HTTP status 302"},
        {"malformed JSON",
         [](const httplib::Request&, httplib::Response& res) { Json(res, R"({"a":"9")"); },
         "not valid JSON"},
        {"empty body", [](const httplib::Request&, httplib::Response& res) { Json(res, ""); },
         "not valid JSON"},
        {"array",
         [](const httplib::Request&, httplib::Response& res) { Json(res, R"(["a","9"])"); },
         "array, not an object"},
        {"number member",
         [](const httplib::Request&, httplib::Response& res) { Json(res, R"({"a":"9","n":5})"); },
         "\"n\" is a number"},
        {"null member",
         [](const httplib::Request&, httplib::Response& res) { Json(res, R"({"a":null})"); },
         "\"a\" is a null"},
        {"object member",
         [](const httplib::Request&, httplib::Response& res) { Json(res, R"({"a":{"b":"c"}})"); },
         "\"a\" is a object"},
        {"oversized with length",
         [&](const httplib::Request&, httplib::Response& res) { Json(res, big); },
         "larger than 256 bytes"},
        {"oversized chunked",
         [](const httplib::Request&, httplib::Response& res) {
             // A chunked answer has no Content-Length, so the count in the body receiver has to
             // stop it. Four chunks of 64 spaces fill the 256 bytes and anything more is refused;
             // the provider itself ends only after 16384 bytes.
             res.set_chunked_content_provider("application/json",
                                              [](std::size_t offset, httplib::DataSink& sink) {
                                                  if (offset > 64 * kLimit) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  const std::string chunk(64, ' ');
                                                  return sink.write(chunk.data(), chunk.size());
                                              });
         },
         "larger than 256 bytes"},
    };
    for (const auto& c : cases) {
        // The first fetch succeeds and is activated, so there is a value that the bad answer could
        // wrongly replace.
        std::atomic<bool> good{true};
        LoopbackServer server([&](const httplib::Request& req, httplib::Response& res) {
            if (good) {
                Json(res, R"({"a":"1"})");
            } else {
                c.handler(req, res);
            }
        });
        ASSERT_TRUE(server.ok()) << c.label;
        HttpRemoteConfigService service(Options(server.Url()), queue);
        ASSERT_TRUE(FetchNow(service)) << c.label;
        ASSERT_TRUE(ActivateNow(service)) << c.label;
        ASSERT_EQ(service.GetValue("a"), "1") << c.label;

        good = false;
        // Cleared so that the fragment found below comes from the bad answer.
        log.Clear();
        ASSERT_TRUE(FetchNow(service)) << c.label;
        // Activating after the failure uses the earlier fetched values again, so "a" has to stay
        // "1".
        ASSERT_TRUE(ActivateNow(service)) << c.label;
        const LastFetchInfo info = service.LastFetch();
        EXPECT_EQ(info.status, FetchStatus::Failure) << c.label;
        EXPECT_EQ(info.reason, FetchFailureReason::Error) << c.label;
        EXPECT_DOUBLE_EQ(info.fetchTimeUnix, kNow) << c.label << ": time of the last success";
        EXPECT_EQ(service.GetValue("a"), "1") << c.label;
        // The bad bodies with a member "n" or another value for "a" must not leak in, not even in
        // part.
        EXPECT_EQ(service.ActiveValues().size(), 1u) << c.label;
        EXPECT_TRUE(log.Contains(c.logFragment)) << c.label;
    }
}

TEST_F(RemoteConfigTest, ServerThatNeverAnswersTimesOut) {
    Gate gate;
    LoopbackServer server(
        [&](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            Json(res, R"({"a":"late"})");
        },
        &gate);
    ASSERT_TRUE(server.ok());
    HttpRemoteConfigService service(Options(server.Url()), queue);
    ASSERT_TRUE(FetchNow(service));
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Failure);
    EXPECT_EQ(service.LastFetch().reason, FetchFailureReason::Error);
    // The handler is held far longer than the 0.3 s read time-out, so the client gives up with a
    // Read error well before the 15 s deadline.
    EXPECT_TRUE(log.Contains("request failed: Read"));
}

// Every read comes in time, but the answer never completes: the deadline of the whole fetch
// ends it as a failure, and the values activated before stay.
TEST_F(RemoteConfigTest, TricklingServerIsCutOffAtTheDeadline) {
    struct Case {
        const char* label;
        std::string slow;
    };
    // The first case never gets past its headers, so no status is known when time runs out. The
    // second delivers a 200 and stalls in the body; its declared 200 bytes are below the limit, so
    // size cannot be what ends it.
    const Case cases[] = {
        {"headers", "HTTP/1.1 200 OK\r\nX-Slow: " + std::string(10000, 'a')},
        {"body",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 200\r\n"
         "\r\n{\"a\":\"" +
             std::string(190, 'v') + "\"}"},
    };
    for (const Case& c : cases) {
        // The test relies on the first request getting the quick JSON answer and the second one
        // the trickle.
        CannedHttpServer server(c.slow, CannedHttpServer::Pace::trickle,
                                CannedHttpServer::Json(R"({"a":"1"})"));
        ASSERT_TRUE(server.ok()) << c.label;
        MemoryStore store;
        {
            // An earlier run, with the usual deadline, left values behind.
            HttpRemoteConfigService earlier(Options(server.Url()), queue, &store);
            ASSERT_TRUE(FetchNow(earlier)) << c.label;
            ASSERT_TRUE(ActivateNow(earlier)) << c.label;
        }
        auto options = Options(server.Url());
        // Each byte arrives well within the read time-out.
        options.readTimeout = 2;
        // Shorter than the 2 s read time-out, so the watchdog has to be what ends the attempt, and
        // the logged text confirms it.
        options.fetchDeadline = 0.5;
        HttpRemoteConfigService service(options, queue, &store);
        // Comes from the store alone, as this service has not fetched yet.
        ASSERT_EQ(service.GetValue("a"), "1") << c.label;

        log.Clear();
        // The bound of FetchNow only guards against a hang; the trickle would last minutes.
        ASSERT_TRUE(FetchNow(service)) << c.label << ": the fetch never ended";
        // This service has no successful fetch, so Activate must leave the values loaded from the
        // store in place.
        ASSERT_TRUE(ActivateNow(service)) << c.label;
        EXPECT_EQ(service.LastFetch().status, FetchStatus::Failure) << c.label;
        EXPECT_EQ(service.LastFetch().reason, FetchFailureReason::Error) << c.label;
        EXPECT_TRUE(log.Contains("no complete answer within the deadline of 0.5 s")) << c.label;
        EXPECT_EQ(service.GetValue("a"), "1") << c.label;
    }
}

TEST_F(RemoteConfigTest, RefusedConnectionFailsWithError) {
    const int port = UnusedLoopbackPort();
    ASSERT_GT(port, 0);
    HttpRemoteConfigService service(Options("http://127.0.0.1:" + std::to_string(port) + "/config"),
                                    queue);
    ASSERT_TRUE(FetchNow(service));
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Failure);
    EXPECT_EQ(service.LastFetch().reason, FetchFailureReason::Error);
    // The prefix is matched rather than the whole message, which continues with the library's own
    // wording.
    EXPECT_TRUE(log.Contains("request failed: Connection"));
}

TEST_F(RemoteConfigTest, HttpsToAPlainServerFailsWithError) {
    LoopbackServer server(
        [&](const httplib::Request&, httplib::Response& res) { Json(res, R"({"a":"1"})"); });
    ASSERT_TRUE(server.ok());
    HttpRemoteConfigService service(
        Options("https://127.0.0.1:" + std::to_string(server.port()) + "/config"), queue);
    ASSERT_TRUE(FetchNow(service));
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Failure);
    EXPECT_EQ(service.LastFetch().reason, FetchFailureReason::Error);
    // With OpenSSL the request is made and the handshake fails against a plain server; without it
    // Fetch refuses before any connection. Both have to end as Error.
    EXPECT_TRUE(log.Contains(HttpRemoteConfigService::HttpsSupported() ? "request failed: SSL"
                                                                       : "https is not supported"));
    EXPECT_EQ(service.GetValue("a"), "");
}

TEST_F(RemoteConfigTest, UnusableAddressIsNotAvailable) {
    struct Case {
        std::string url;
        const char* statusFragment;
    };
    // The lengths are exact: 7 + 16000 + 7 is 16014, and 19 + 2030 is 2049, one over the limit.
    // The last address has 268 characters, so its length is fine and its host of 254 is what gets
    // it refused.
    const Case cases[] = {
        {"", "no remote configuration address"},
        {"ftp://example.org/config", "must start with http:// or https://"},
        {"example.org/config", "must start with http:// or https://"},
        {"http://", "no usable host"},
        {"http://:8080/config", "no usable host"},
        {"http://a:1:2/", "no usable host"},
        {"http://user@example.org/", "no usable host"},
        {"http://example.org:0/", "bad port"},
        {"http://example.org:70000/", "bad port"},
        {"http://example.org:/", "bad port"},
        {"http://example.org:80x/", "bad port"},
        {"http://[::1/", "unclosed"},
        {"http://exa mple.org/", "space or control"},
        // Long enough to overflow the stack inside the HTTP library's client.
        {"http://" + std::string(16000, 'a') + "/config",
         "address is 16014 characters long, at most 2048"},
        {"http://example.org/" + std::string(2030, 'p'),
         "address is 2049 characters long, at most 2048"},
        {"http://" + std::string(254, 'h') + "/config", "host of 254 characters, at most 253"},
    };
    for (const auto& c : cases) {
        HttpRemoteConfigService service(Options(c.url), queue);
        bool called = false;
        // Starts as Available so that the callback has to change it.
        RemoteReadiness readiness = RemoteReadiness::Available;
        std::string status;
        service.CheckAndFixDependencies([&](RemoteReadiness r, std::string s) {
            readiness = r;
            status = std::move(s);
            called = true;
        });
        ASSERT_TRUE(RunUntil(queue, called)) << c.url;
        EXPECT_EQ(readiness, RemoteReadiness::NotAvailable) << c.url;
        EXPECT_NE(status.find(c.statusFragment), std::string::npos) << c.url << ": " << status;

        // Fetch on the same address must also complete, with an Error, rather than leave its
        // caller waiting.
        ASSERT_TRUE(FetchNow(service)) << c.url;
        EXPECT_EQ(service.LastFetch().status, FetchStatus::Failure) << c.url;
        EXPECT_EQ(service.LastFetch().reason, FetchFailureReason::Error) << c.url;
        if (c.url.size() > HttpRemoteConfigService::kMaxUrlLength) {
            EXPECT_FALSE(log.Contains(c.url)) << "a refused long address is not echoed";
        }
    }
}

TEST_F(RemoteConfigTest, AddressesThatParse) {
    // Readiness only: nothing is fetched from these.
    const std::string longest = [] {
        // 7 + 253 + 1 gives 261 characters, and 1787 more reach 2048, so the host and the whole
        // address are both at their limits.
        std::string url =
            "http://" + std::string(HttpRemoteConfigService::kMaxHostLength, 'h') + "/";
        url += std::string(HttpRemoteConfigService::kMaxUrlLength - url.size(), 'p');
        return url;
    }();
    // Covers an address without a path, an upper-case scheme with port, query and fragment, a
    // bracketed IPv6 host, and a query straight after the host. The https entry is Available only
    // where HttpsSupported() is true.
    const std::string urls[] = {"http://example.org", "HTTPS://example.org:8443/a/b?x=1#frag",
                                "http://[::1]:8080/config", "http://example.org?v=2", longest};
    for (const std::string& url : urls) {
        HttpRemoteConfigService service(Options(url), queue);
        bool called = false;
        RemoteReadiness readiness = RemoteReadiness::NotAvailable;
        service.CheckAndFixDependencies([&](RemoteReadiness r, const std::string&) {
            readiness = r;
            called = true;
        });
        ASSERT_TRUE(RunUntil(queue, called)) << url;
        EXPECT_EQ(readiness, RemoteReadiness::Available) << url;
    }
}

TEST_F(RemoteConfigTest, TheLongestAcceptedAddressIsFetched) {
    Seen seen;
    LoopbackServer server([&](const httplib::Request& req, httplib::Response& res) {
        seen.Set("path", req.path);
        Json(res, R"({"a":"1"})");
    });
    ASSERT_TRUE(server.ok());
    std::string url = server.Url("/");
    // With a five-digit port the address up to the slash has 23 characters, so 2025 letters are
    // added and the total is 2048 whatever the port's length.
    const std::string path =
        "/" + std::string(HttpRemoteConfigService::kMaxUrlLength - url.size(), 'p');
    url = server.Url(path);
    ASSERT_EQ(url.size(), HttpRemoteConfigService::kMaxUrlLength);
    HttpRemoteConfigService service(Options(url), queue);
    ASSERT_TRUE(FetchNow(service));
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Success);
    // The path must arrive whole; a shortened one would still have got a 200 from this server.
    EXPECT_EQ(seen.Get("path"), path);
    // The library's client takes the longest host allowed (nothing is looked up here).
    httplib::Client longHost("http://" + std::string(HttpRemoteConfigService::kMaxHostLength, 'h'));
    EXPECT_TRUE(longHost.is_valid());
}

TEST_F(RemoteConfigTest, QueryOfTheAddressReachesTheServer) {
    Seen seen;
    LoopbackServer server([&](const httplib::Request& req, httplib::Response& res) {
        seen.Set("v", req.get_param_value("v"));
        // An empty object is a valid answer with no values, not an error.
        Json(res, "{}");
    });
    ASSERT_TRUE(server.ok());
    // The fragment must be gone before the request is sent, or v could arrive as "7#ignored".
    HttpRemoteConfigService service(Options(server.Url("/config?v=7#ignored")), queue);
    ASSERT_TRUE(FetchNow(service));
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Success);
    EXPECT_EQ(seen.Get("v"), "7");
}

TEST_F(RemoteConfigTest, RecentSuccessIsReusedWithinTheCacheAge) {
    LoopbackServer server(
        [&](const httplib::Request&, httplib::Response& res) { Json(res, R"({"a":"1"})"); });
    ASSERT_TRUE(server.ok());
    HttpRemoteConfigService service(Options(server.Url()), queue);
    // The first fetch asks the server despite the large cache age, as there is nothing to reuse
    // yet.
    ASSERT_TRUE(FetchNow(service, 3600));
    EXPECT_EQ(server.hits(), 1);

    engine::WallClock::SetFixed(kNow + 3599);
    ASSERT_TRUE(FetchNow(service, 3600));
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Success);
    // Reuse counts as a success but must not renew the fetch time, or the values would never grow
    // old.
    EXPECT_DOUBLE_EQ(service.LastFetch().fetchTimeUnix, kNow);

    // An age of 0 forces a request, and its success restarts the age at kNow + 3599.
    ASSERT_TRUE(FetchNow(service, 0));
    EXPECT_EQ(server.hits(), 2);
    EXPECT_DOUBLE_EQ(service.LastFetch().fetchTimeUnix, kNow + 3599);

    // The values are now exactly 3600 s old, which is no longer younger than the cache age, so a
    // third request is made.
    engine::WallClock::SetFixed(kNow + 3599 + 3600);
    ASSERT_TRUE(FetchNow(service, 3600));
    EXPECT_EQ(server.hits(), 3);
}

TEST_F(RemoteConfigTest, FetchesDuringAFetchShareIt) {
    Gate gate;
    LoopbackServer server(
        [&](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            Json(res, R"({"a":"1"})");
        },
        &gate);
    ASSERT_TRUE(server.ok());
    auto options = Options(server.Url());
    // Longer than the default of these tests, so the request survives being held at the gate.
    options.readTimeout = 10;
    HttpRemoteConfigService service(options, queue);
    bool first = false, second = false;
    service.Fetch(0, [&] { first = true; });
    service.Fetch(0, [&] { second = true; });
    EXPECT_TRUE(service.FetchInFlight());
    gate.Open();
    // Callbacks run in the order of the calls, so once the second has run the first must have run
    // too.
    ASSERT_TRUE(RunUntil(queue, second));
    EXPECT_TRUE(first);
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(service.LastFetch().status, FetchStatus::Success);
}

TEST_F(RemoteConfigTest, DestroyingDuringAFetchJoinsAndDropsTheCompletion) {
    Gate gate;
    LoopbackServer server(
        [&](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            Json(res, R"({"a":"1"})");
        },
        &gate);
    ASSERT_TRUE(server.ok());
    bool called = false;
    {
        auto options = Options(server.Url());
        // With a short read time-out the request might end by itself before the destructor gets to
        // cancel it.
        options.readTimeout = 10;
        HttpRemoteConfigService service(options, queue);
        service.Fetch(0, [&] { called = true; });
        // Let the request reach the server so the destructor has a live socket to shut.
        for (int i = 0; i < 2000 && server.hits() == 0; ++i) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(server.hits(), 1);
    }
    // The gate was still shut while the destructor ran, so the worker had to be stopped without an
    // answer. The passes that follow give a completion left in the queue its chance to run, and it
    // must be dropped.
    gate.Open();
    queue.RunPass();
    queue.RunPass();
    EXPECT_FALSE(called);
}

TEST_F(RemoteConfigTest, ActivatedValuesAreKeptInTheStore) {
    MemoryStore store;
    LoopbackServer server([&](const httplib::Request&, httplib::Response& res) {
        Json(res, R"({"inter_capping":"45","use_visual_ver2":"false"})");
    });
    ASSERT_TRUE(server.ok());
    {
        HttpRemoteConfigService service(Options(server.Url()), queue, &store);
        ASSERT_TRUE(FetchNow(service));
        // Fetching alone writes nothing; values reach the store when they are activated.
        EXPECT_FALSE(store.HasKey(HttpRemoteConfigService::kCacheKey));
        ASSERT_TRUE(ActivateNow(service));
        EXPECT_TRUE(store.HasKey(HttpRemoteConfigService::kCacheKey));
    }
    // Next run, offline: the values activated last time are active from the start.
    HttpRemoteConfigService offline(Options(""), queue, &store);
    // The empty address rules out a request, so these can only come from the store.
    EXPECT_EQ(offline.GetValue("inter_capping"), "45");
    EXPECT_EQ(offline.GetValue("use_visual_ver2"), "false");
}

TEST_F(RemoteConfigTest, CorruptStoredValuesAreReportedAndIgnored) {
    // One text that does not parse, one that is not an object, and one object with a member that
    // is not a string.
    const char* stored[] = {"not json", R"(["a"])", R"({"a":1})"};
    for (const char* text : stored) {
        MemoryStore store;
        store.SetString(HttpRemoteConfigService::kCacheKey, text);
        log.Clear();
        HttpRemoteConfigService service(Options(""), queue, &store);
        EXPECT_TRUE(service.ActiveValues().empty()) << text;
        // The log has to name the key, so that the damaged entry can be found.
        EXPECT_TRUE(log.Contains(HttpRemoteConfigService::kCacheKey)) << text;
    }
}

TEST_F(RemoteConfigTest, ThrowingCallbackIsLoggedAndOthersRun) {
    // An empty address fails without any network, but the completion still goes through the queue,
    // so both calls below join the same attempt.
    HttpRemoteConfigService service(Options(""), queue);
    bool second = false;
    service.Fetch(0, [] { throw std::runtime_error("controller bug"); });
    service.Fetch(0, [&] { second = true; });
    // The first callback throws inside RunPass. The exception must not reach this frame, and the
    // second callback still has to run.
    EXPECT_NO_THROW(RunUntil(queue, second));
    EXPECT_TRUE(second);
    EXPECT_TRUE(log.Contains("controller bug"));
}

}  // namespace
}  // namespace tessel

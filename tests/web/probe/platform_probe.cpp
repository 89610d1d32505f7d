// A page for the browser test: platform services exactly as the web build has them. The remote
// configuration client (the browser's fetch underneath), asked to fetch an address and report how
// it went; the pass-code hash (our own PBKDF2 there, libcrypto's on the desktop).
#include <emscripten/emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/main_queue.h"
#include "platform/pass_code.h"
#include "platform/remote_config_service.h"

namespace {

engine::MainThreadQueue queue;
std::unique_ptr<tessel::HttpRemoteConfigService> service;
std::string report;
bool done = false;

void Frame() {
    queue.RunPass();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void probe_fetch(const char* url, double deadlineSeconds,
                                                 int maxBodyBytes) {
    tessel::HttpRemoteConfigOptions options;
    options.url = url;
    options.fetchDeadline = deadlineSeconds;
    options.maxBodyBytes = static_cast<std::size_t>(maxBodyBytes);
    service = std::make_unique<tessel::HttpRemoteConfigService>(options, queue);
    done = false;
    service->Fetch(0, [] {
        service->Activate([] {
            const tessel::LastFetchInfo last = service->LastFetch();
            nlohmann::json out{{"status", tessel::ToString(last.status)},
                               {"reason", tessel::ToString(last.reason)},
                               {"throttleEnd", last.throttleEndUnix},
                               {"values", service->ActiveValues()}};
            report = out.dump();
            done = true;
        });
    });
}

// "" until the fetch has finished, then what it found.
extern "C" EMSCRIPTEN_KEEPALIVE const char* probe_result() {
    return done ? report.c_str() : "";
}

// The stored form of `code`, as HashPassCode makes it; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* probe_pass_code(const char* code, const char* saltHex,
                                                            int iterations) {
    static std::string stored;
    stored = tessel::HashPassCode(code, saltHex, iterations);
    return stored.c_str();
}

int main() {
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}

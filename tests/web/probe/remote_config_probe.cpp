// A page for the browser test: the remote configuration client exactly as the web build runs it
// (the browser's fetch underneath), asked by the test to fetch an address and report how it went.
#include <emscripten/emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/main_queue.h"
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

int main() {
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}

#pragma once
// One GET run by the browser (emscripten_fetch): the page's own networking, with its caches,
// proxies and offline mode. Only in the web build.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/http_get_result.h"

namespace tessel {

struct WebFetchRequest {
    std::string url;
    std::string accept;
    double deadlineSeconds = 15;  // the whole attempt; the browser has no separate connect limit
    std::size_t maxBodyBytes = 64 * 1024;
};

class WebFetch {
public:
    // `done` runs once, from a later browser task, unless the request is cancelled first.
    // Returns the request's handle (never 0).
    static std::uint64_t Start(const WebFetchRequest& request,
                               std::function<void(HttpGetResult)> done);
    // Aborts the request; its `done` never runs. Unknown or finished handles are ignored.
    static void Cancel(std::uint64_t handle);
};

}  // namespace tessel

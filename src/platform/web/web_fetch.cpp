/*
 * Runs browser GETs and hands each outcome to its callback. Start files a record under a new
 * handle and passes that handle to the browser; the success and error callbacks both lead to
 * Finish, which looks the record up again. Removing the record is what ends a request, so
 * whichever of Finish or Cancel takes it first decides whether the callback runs.
 */
#include "platform/web/web_fetch.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace tessel {
namespace {

struct Pending {
    std::function<void(HttpGetResult)> done;
    std::size_t maxBodyBytes = 0;
    std::string accept;
    double startedMs = 0;
    double deadlineMs = 0;
};

// Counting from 1 keeps 0 free to mean no request.
std::uint64_t nextHandle = 1;
std::map<std::uint64_t, std::pair<emscripten_fetch_t*, std::unique_ptr<Pending>>>& Live() {
    static std::map<std::uint64_t, std::pair<emscripten_fetch_t*, std::unique_ptr<Pending>>> live;
    return live;
}

std::string ResponseHeaders(emscripten_fetch_t* fetch) {
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    // The extra byte holds the terminator the call writes; the resize drops it again.
    std::string headers(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
    headers.resize(length);
    return headers;
}

// Success and failure both end here: the record is filled, the fetch freed, then `done` runs.
void Finish(emscripten_fetch_t* fetch, bool loaded) {
    // userData carries the handle, not a pointer to the record, so a callback for a cancelled
    // request finds nothing instead of touching freed memory.
    const auto handle =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fetch->userData));
    auto found = Live().find(handle);
    if (found == Live().end()) {
        emscripten_fetch_close(fetch);
        return;
    }
    // Taken out of the map before the callback runs, so the callback may start or cancel other
    // requests without disturbing this one.
    std::unique_ptr<Pending> pending = std::move(found->second.second);
    Live().erase(found);

    HttpGetResult result;
    result.status = fetch->status;
    const std::string headers = ResponseHeaders(fetch);
    result.retryAfter = FindHeader(headers, "Retry-After");
    if (fetch->status == 200) {
        const std::uint64_t declared = fetch->totalBytes;
        // A body of exactly the limit passes: with 65536 allowed, 65537 is oversized and the body
        // stays empty. Statuses other than 200 leave the body empty too.
        if (declared > pending->maxBodyBytes || fetch->numBytes > pending->maxBodyBytes) {
            result.oversized = true;
        } else if (fetch->data) {
            result.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
    }
    result.completed = loaded;
    if (!loaded) {
        // The browser reports a time-out like any other failure; the clock tells them apart.
        result.expired = pending->deadlineMs > 0 &&
                         emscripten_get_now() - pending->startedMs >= pending->deadlineMs * 0.99;
        result.error =
            fetch->statusText[0] ? fetch->statusText : "no answer (offline, refused or timed out)";
    }
    // Status, headers and body have been copied by now; nothing may read the fetch after this.
    emscripten_fetch_close(fetch);
    if (pending->done) pending->done(std::move(result));
}

void OnSuccess(emscripten_fetch_t* fetch) {
    Finish(fetch, true);
}
void OnError(emscripten_fetch_t* fetch) {
    Finish(fetch, false);
}

}  // namespace

std::uint64_t WebFetch::Start(const WebFetchRequest& request,
                              std::function<void(HttpGetResult)> done) {
    const std::uint64_t handle = nextHandle++;
    auto pending = std::make_unique<Pending>();
    pending->done = std::move(done);
    pending->maxBodyBytes = request.maxBodyBytes;
    pending->accept = request.accept;
    pending->startedMs = emscripten_get_now();
    pending->deadlineMs = std::max(0.0, request.deadlineSeconds) * 1000.0;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // With a deadline of 15 this is 15000 ms, and Finish counts a failure as expired from 14850 ms
    // on. Zero or a negative value sets no time limit.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0.0, request.deadlineSeconds) * 1000.0);
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(handle));
    // The list is name, value, then a null end mark. The text belongs to the heap record, so
    // moving the record into the map leaves the pointer valid.
    const char* headers[] = {"Accept", pending->accept.c_str(), nullptr};
    if (!pending->accept.empty()) attr.requestHeaders = headers;
    Pending* raw = pending.get();
    // Filed before the fetch starts, so a callback can find it; the fetch pointer is filled in
    // afterwards.
    Live()[handle] = {nullptr, std::move(pending)};
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
    auto found = Live().find(handle);
    if (found != Live().end()) {
        if (fetch) {
            found->second.first = fetch;
        } else {
            std::unique_ptr<Pending> gone = std::move(found->second.second);
            Live().erase(found);
            (void)raw;
            if (gone->done) gone->done(HttpGetResult::Failure("the browser refused the request"));
        }
    }
    return handle;
}

void WebFetch::Cancel(std::uint64_t handle) {
    auto found = Live().find(handle);
    if (found == Live().end()) return;
    emscripten_fetch_t* fetch = found->second.first;
    // Erased before the close, so an error callback raised by the abort no longer finds a record
    // to report to.
    Live().erase(found);
    if (fetch) emscripten_fetch_close(fetch);
}

}  // namespace tessel

#pragma once
// What one GET brought back, before anyone judged it: the remote configuration client reads the
// same record whether the desktop's HTTP library or the browser ran the request.
#include <string>
#include <string_view>

namespace tessel {

struct HttpGetResult {
    int status = 0;          // 0: no status line arrived
    std::string retryAfter;  // the Retry-After header, as sent
    std::string body;        // read only for a 200
    bool oversized = false;  // the body was, or was declared, longer than allowed
    bool completed = false;  // the whole answer arrived
    bool expired = false;    // the attempt's deadline stopped it
    std::string error;       // why it did not complete, in the transport's words
    std::string failure;     // set when the attempt never really started: told as it stands

    static HttpGetResult Failure(std::string message) {
        HttpGetResult result;
        result.failure = std::move(message);
        return result;
    }
};

// The value of header `name`, in any case, among raw "Name: value" lines (as a browser hands
// them over), without the spaces around it; "" when there is none. The first of repeats wins.
std::string FindHeader(std::string_view rawHeaders, std::string_view name);

}  // namespace tessel

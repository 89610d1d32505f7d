#include "platform/http_get_result.h"

#include <gtest/gtest.h>

namespace tessel {
namespace {

// Browsers hand a response's headers over as one text; the throttle pause must be read from it
// whatever the server's spelling and spacing.
TEST(FindHeader, FindsTheValueInAnyCaseAndSpacing) {
    struct Case {
        const char* raw;
        const char* name;
        const char* want;
    };
    const Case cases[] = {
        {"content-type: application/json\r\nretry-after: 120\r\n", "Retry-After", "120"},
        {"Retry-After:30", "retry-after", "30"},
        {"RETRY-AFTER: \t 7 \r\n", "Retry-After", "7"},
        {"x-retry-after: 5\r\nretry-after: 9\r\n", "Retry-After", "9"},
        {"retry-after: 1\r\nretry-after: 2\r\n", "Retry-After", "1"},
        {"date: Wed, 21 Oct 2026 07:28:00 GMT\r\n", "Date", "Wed, 21 Oct 2026 07:28:00 GMT"},
        {"content-length: 3\r\n", "Retry-After", ""},
        {"retry-after-x: 4\r\nbroken line\r\n", "Retry-After", ""},
        {"", "Retry-After", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(FindHeader(c.raw, c.name), c.want);
    }
}

}  // namespace
}  // namespace tessel

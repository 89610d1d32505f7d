/*
 * Keeps one process-wide list of callbacks and runs them when Raise is called. Subscribe appends
 * an entry under a fresh token, Unsubscribe erases by that token, and Raise walks a copy while
 * checking each entry against the live list. Nothing here takes a lock.
 */
#include "platform/low_memory.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace tessel {
namespace {
struct Entry {
    LowMemory::Token token;
    LowMemory::Listener listener;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
// Starts at 1, so a token variable still holding 0 matches no entry.
LowMemory::Token next = 1;
}  // namespace

LowMemory::Token LowMemory::Subscribe(Listener listener) {
    Token token = next++;
    Entries().push_back({token, std::move(listener)});
    return token;
}

void LowMemory::Unsubscribe(Token token) {
    auto& e = Entries();
    e.erase(
        std::remove_if(e.begin(), e.end(), [token](const Entry& x) { return x.token == token; }),
        e.end());
}

void LowMemory::Raise() {
    // Listeners may subscribe or unsubscribe while running, which could invalidate iterators into
    // the live vector. One added during this call waits for the next Raise.
    const auto snapshot = Entries();
    for (const auto& entry : snapshot) {
        // One that unsubscribed while an earlier listener ran has gone away.
        const auto& live = Entries();
        if (std::none_of(live.begin(), live.end(),
                         [&](const Entry& x) { return x.token == entry.token; })) {
            continue;
        }
        try {
            if (entry.listener) entry.listener();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("low-memory listener threw: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("low-memory listener threw");
        }
    }
}

std::size_t LowMemory::ListenerCount() {
    return Entries().size();
}

}  // namespace tessel

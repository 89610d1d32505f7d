/*
 * Keeps, for each event name, a vector of token and handler pairs in registration order. One
 * counter numbers the listeners of all names, so a token is unique on its bus, but removal needs
 * the matching name as well.
 */
#include "engine/events.h"

#include <algorithm>

namespace engine {

EventBus::Token EventBus::Listen(std::string_view name, Handler handler) {
    Token token = next_++;
    listeners_[std::string(name)].push_back({token, std::move(handler)});
    return token;
}

void EventBus::StopListening(std::string_view name, Token token) {
    auto it = listeners_.find(std::string(name));
    if (it == listeners_.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [token](const Entry& e) { return e.token == token; }),
               list.end());
}

bool EventBus::IsRegistered(const std::string& name, Token token) const {
    auto it = listeners_.find(name);
    if (it == listeners_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [token](const Entry& e) { return e.token == token; });
}

void EventBus::Emit(std::string_view name) {
    std::string key(name);
    auto it = listeners_.find(key);
    if (it == listeners_.end()) return;
    // A copy, because a handler may add or remove listeners and so reallocate or shift the live
    // vector. The live list is asked again just before each call.
    std::vector<Entry> snapshot = it->second;
    for (auto& entry : snapshot) {
        if (IsRegistered(key, entry.token)) entry.handler();
    }
}

std::size_t EventBus::ListenerCount(std::string_view name) const {
    auto it = listeners_.find(std::string(name));
    return it == listeners_.end() ? 0 : it->second.size();
}

}  // namespace engine

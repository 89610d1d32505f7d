#pragma once
// Named events without parameters. Emit calls the listeners registered at the moment of the
// emit, in registration order; a listener added meanwhile waits for the next emit, and one
// removed meanwhile is skipped so that nothing calls into an object that has gone away.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class EventBus {
public:
    using Handler = std::function<void()>;
    using Token = uint64_t;

    Token Listen(std::string_view name, Handler handler);
    void StopListening(std::string_view name, Token token);
    void Emit(std::string_view name);
    std::size_t ListenerCount(std::string_view name) const;
    void Clear() { listeners_.clear(); }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::unordered_map<std::string, std::vector<Entry>> listeners_;
    Token next_ = 1;
    bool IsRegistered(const std::string& name, Token token) const;
};

}  // namespace engine

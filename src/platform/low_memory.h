#pragma once
// The platform's low-memory warning. The window front end raises it when the system says memory
// runs short (SDL_APP_LOWMEMORY on phones); listeners free what they can. Main thread only.
#include <cstdint>
#include <functional>

namespace tessel {

class LowMemory {
public:
    using Listener = std::function<void()>;
    using Token = uint64_t;

    static Token Subscribe(Listener listener);
    static void Unsubscribe(Token token);
    // Calls the listeners subscribed at this moment, in subscription order; a listener that
    // throws is logged and the others still hear.
    static void Raise();
    static std::size_t ListenerCount();
};

}  // namespace tessel

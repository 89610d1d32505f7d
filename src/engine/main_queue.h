#pragma once
// Actions handed to the main thread (from callbacks that may arrive on other threads); the world
// runs them once per frame, so an action queued during a pass runs at the next frame's pass.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Action = std::function<void()>;

    // Safe to call from any thread.
    void Enqueue(Action action);
    // Runs what was queued before this call; returns how many ran.
    std::size_t RunPass();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Action> queue_;
};

}  // namespace engine

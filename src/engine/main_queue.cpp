/*
 * Collects actions under a mutex and runs them in the order queued. A pass swaps the queue out and
 * calls the actions without the lock, so they may enqueue more; empty ones are skipped but
 * counted.
 */
#include "engine/main_queue.h"

#include <utility>

namespace engine {

void MainThreadQueue::Enqueue(Action action) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

std::size_t MainThreadQueue::RunPass() {
    std::vector<Action> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& action : batch) {
        if (action) action();
    }
    return batch.size();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine

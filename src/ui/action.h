#pragma once
// An event object with any number of listeners (a popup's "hide completed", a pending ad
// callback). Listeners run in the order they were added; the list is copied first, so a listener
// may add, clear or destroy its owner while it runs.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace tessel {

class Action {
public:
    using Listener = std::function<void()>;

    Action() = default;
    Action(Listener listener) {  // NOLINT: a single callback reads as an action
        if (listener) listeners_.push_back(std::move(listener));
    }

    void AddListener(Listener listener) {
        if (listener) listeners_.push_back(std::move(listener));
    }
    Action& operator+=(Listener listener) {
        AddListener(std::move(listener));
        return *this;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const {
        auto listeners = listeners_;
        for (auto& fn : listeners) fn();
    }
    bool empty() const { return listeners_.empty(); }
    std::size_t size() const { return listeners_.size(); }
    explicit operator bool() const { return !listeners_.empty(); }

private:
    std::vector<Listener> listeners_;
};

}  // namespace tessel

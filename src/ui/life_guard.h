#pragma once
// Callbacks handed to long-lived services (ad completions, store callbacks) outlive the screen
// that asked for them: a scene may be unloaded while a video plays. A component keeps a
// LifeGuard and wraps such callbacks with it; once the component is gone they do nothing.
#include <functional>
#include <memory>
#include <utility>

namespace tessel {

class LifeGuard {
public:
    std::function<void()> Wrap(std::function<void()> fn) const {
        if (!fn) return nullptr;
        std::weak_ptr<const char> alive = token_;
        return [alive, fn = std::move(fn)] {
            if (!alive.expired()) fn();
        };
    }
    // Every callback wrapped so far stops working.
    void Revoke() { token_ = std::make_shared<const char>('\0'); }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace tessel

#pragma once

namespace tessel {

// Scene numbers as registered with the world.
struct SceneIndex {
    static constexpr int splash = 0;
    static constexpr int home = 1;
    static constexpr int gameplay = 2;
};

}  // namespace tessel

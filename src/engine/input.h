#pragma once
// Pointer input as the world sees it: one pointer (mouse or finger) in screen pixels with the
// origin at the bottom-left. Devices and the driver push events; the world handles them at the
// start of the next frame.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type;
    glm::vec2 position;
};

class Input {
public:
    void Push(const PointerEvent& e) { queue_.push_back(e); }
    void PushText(std::string text) { text_ += text; }

    bool pointerHeld() const { return held_; }
    glm::vec2 pointerPosition() const { return position_; }
    // Text typed since the last frame (for focused input fields).
    const std::string& typedText() const { return typedThisFrame_; }

private:
    friend class World;
    std::vector<PointerEvent> queue_;
    std::string text_;
    std::string typedThisFrame_;
    bool held_ = false;
    glm::vec2 position_{0, 0};
};

}  // namespace engine

#pragma once
// SDL events turned into the few the game understands. Mouse and touch share one pointer path
// so every gesture behaves the same under a finger and under a mouse.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

union SDL_Event;

namespace tessel::sdl {

enum class Key { None, Back, Backspace, Enter, Delete, Left, Right };

struct PlatformEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        TextInput,
        Key,
        Quit,
        Resize,
        LowMemory,
        Pause,        // the app goes to the background, or its window is minimised
        Resume,       // and comes back
        FocusLost,    // another window takes the keyboard
        FocusGained,  // and gives it back
        Expose,       // the window is shown or must be drawn again (its picture was lost)
    };

    Kind kind = Kind::Quit;
    // Pointer: drawable pixels, origin bottom-left, y up.
    glm::vec2 position{0.0f};
    // 0 is the mouse; fingers get 1, 2, ... in the order they touch.
    int pointer = 0;
    // The mouse, or the finger that touched first while no other was down: the one pointer a
    // single-touch game follows.
    bool primary = true;
    std::string text;  // TextInput: UTF-8
    Key key = Key::None;
    glm::ivec2 size{0};  // Resize: new drawable size
};

// Window and drawable sizes differ on high-density displays; pointer positions are scaled to
// drawable pixels so they match what is drawn.
struct SurfaceMetrics {
    glm::ivec2 window{1};
    glm::ivec2 drawable{1};
};

class EventTranslator {
public:
    void Translate(const SDL_Event& event, const SurfaceMetrics& metrics,
                   std::vector<PlatformEvent>& out);

    bool mouseDown() const { return mouseDown_; }
    int activeFingers() const { return static_cast<int>(fingers_.size()); }

private:
    int PointerForFinger(int64_t finger, bool create);

    bool mouseDown_ = false;
    std::map<int64_t, int> fingers_;
    int64_t primaryFinger_ = -1;
    bool hasPrimaryFinger_ = false;
};

}  // namespace tessel::sdl

/*
 * Turns each SDL event into at most one PlatformEvent appended to the caller's list, and drops
 * what has no counterpart. Translate picks the case by event type, and mouse and finger positions
 * go through separate helpers that both end in drawable pixels with y up. Its state between calls
 * is whether the left button is held, which number each touching finger has, and which finger
 * leads. Events must therefore be passed in the order they arrived, since a move or release counts
 * only after its press.
 */
#include "platform/sdl/input.h"

#include <algorithm>

#include <SDL2/SDL.h>

namespace tessel::sdl {
namespace {

// SDL gives mouse positions in window units with y down. With an 800x600 window and a 1600x1200
// drawable, (100, 50) becomes (200, 1100). The max with 1 keeps a zero-sized window from dividing
// by zero.
glm::vec2 WindowToDrawable(float x, float y, const SurfaceMetrics& m) {
    const float sx = static_cast<float>(m.drawable.x) / static_cast<float>(std::max(1, m.window.x));
    const float sy = static_cast<float>(m.drawable.y) / static_cast<float>(std::max(1, m.window.y));
    return {x * sx, (static_cast<float>(m.window.y) - y) * sy};
}

// Finger positions are already fractions of the window, so only the drawable size matters: (0.25,
// 0.25) on 1000x2000 gives (250, 1500).
glm::vec2 FingerToDrawable(float x, float y, const SurfaceMetrics& m) {
    return {x * static_cast<float>(m.drawable.x), (1.0f - y) * static_cast<float>(m.drawable.y)};
}

// Key::None makes Translate drop the press; typed characters arrive separately as SDL_TEXTINPUT.
Key TranslateKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        default:
            return Key::None;
    }
}

}  // namespace

// Returns the number a finger already holds. An unknown finger gets a new one only if create is
// set, otherwise -1. Numbers start at 1 because 0 is the mouse.
int EventTranslator::PointerForFinger(int64_t finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Reuse the smallest free number so a second tap after the first lifts is pointer 1 again.
    int id = 1;
    auto taken = [this](int candidate) {
        for (const auto& entry : fingers_) {
            if (entry.second == candidate) return true;
        }
        return false;
    };
    while (taken(id)) ++id;
    fingers_[finger] = id;
    return id;
}

void EventTranslator::Translate(const SDL_Event& e, const SurfaceMetrics& m,
                                std::vector<PlatformEvent>& out) {
    // The defaults matter: the mouse cases leave primary at true, so only the finger case has to
    // work it out.
    PlatformEvent ev;
    switch (e.type) {
        case SDL_QUIT:
            ev.kind = PlatformEvent::Kind::Quit;
            out.push_back(ev);
            return;
        case SDL_APP_LOWMEMORY:
            ev.kind = PlatformEvent::Kind::LowMemory;
            out.push_back(ev);
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            ev.kind = PlatformEvent::Kind::Pause;
            out.push_back(ev);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            ev.kind = PlatformEvent::Kind::Resume;
            out.push_back(ev);
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                ev.kind = PlatformEvent::Kind::Resize;
                // The size comes from the metrics, not the event, whose own numbers are in window
                // units; the caller must refresh the metrics before passing this event.
                ev.size = m.drawable;
                out.push_back(ev);
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                ev.kind = PlatformEvent::Kind::Pause;
                out.push_back(ev);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                ev.kind = PlatformEvent::Kind::Resume;
                out.push_back(ev);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ev.kind = PlatformEvent::Kind::FocusLost;
                out.push_back(ev);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                ev.kind = PlatformEvent::Kind::FocusGained;
                out.push_back(ev);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_SHOWN) {
                ev.kind = PlatformEvent::Kind::Expose;
                out.push_back(ev);
            }
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches already arrive as finger events; their mouse copies would double every tap.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Presses and releases must alternate, so a repeated press, or a release with no press
            // before it, yields nothing.
            if (down == mouseDown_) return;
            mouseDown_ = down;
            ev.kind = down ? PlatformEvent::Kind::PointerDown : PlatformEvent::Kind::PointerUp;
            ev.pointer = 0;
            ev.position =
                WindowToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y), m);
            out.push_back(ev);
            return;
        }
        case SDL_MOUSEMOTION:
            // Motion counts only during a drag; hovering produces no events.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            ev.kind = PlatformEvent::Kind::PointerMove;
            ev.pointer = 0;
            ev.position =
                WindowToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), m);
            out.push_back(ev);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL can also mirror the mouse as a touch device; the mouse already has its path.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            const bool isDown = e.type == SDL_FINGERDOWN;
            // Only a touch-down may register a finger, so a motion or lift from an unknown one
            // returns -1 and is dropped.
            const int pointer = PointerForFinger(e.tfinger.fingerId, isDown);
            if (pointer < 0) return;
            ev.pointer = pointer;
            ev.position = FingerToDrawable(e.tfinger.x, e.tfinger.y, m);
            // Only a touch on an empty screen leads, so the pointer never jumps between fingers.
            if (isDown && fingers_.size() == 1) {
                // The new finger is already in the map here, so a size of 1 means it is alone.
                hasPrimaryFinger_ = true;
                primaryFinger_ = e.tfinger.fingerId;
            }
            // Worked out before the lift clears the leader below, so the leader's own PointerUp
            // still says primary.
            ev.primary = hasPrimaryFinger_ && primaryFinger_ == e.tfinger.fingerId;
            if (isDown) {
                ev.kind = PlatformEvent::Kind::PointerDown;
            } else if (e.type == SDL_FINGERMOTION) {
                ev.kind = PlatformEvent::Kind::PointerMove;
            } else {
                ev.kind = PlatformEvent::Kind::PointerUp;
                // Frees the number for the next touch; ev.pointer already holds its copy.
                fingers_.erase(e.tfinger.fingerId);
                // No remaining finger is promoted. If A leads, B joins and A lifts, then B and any
                // later finger stay non-primary until all are up and a new touch begins.
                if (ev.primary) hasPrimaryFinger_ = false;
            }
            out.push_back(ev);
            return;
        }
        case SDL_TEXTINPUT:
            ev.kind = PlatformEvent::Kind::TextInput;
            ev.text = e.text.text;
            out.push_back(ev);
            return;
        case SDL_KEYDOWN: {
            // The repeat flag is not checked, so a held key sends a Key event for each repeat SDL
            // reports.
            const Key key = TranslateKey(e.key.keysym.sym);
            if (key == Key::None) return;
            ev.kind = PlatformEvent::Kind::Key;
            ev.key = key;
            out.push_back(ev);
            return;
        }
        default:
            return;
    }
}

}  // namespace tessel::sdl

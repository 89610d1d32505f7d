// SDL events to the game's events: mouse and touch share one pointer path, positions are in
// drawable pixels with y up, and SDL's duplicated events are dropped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/input.h"

namespace tessel::sdl {
namespace {

using Kind = PlatformEvent::Kind;

// A 270 x 480 window on a display with two drawable pixels per window unit.
const SurfaceMetrics kRetina{{270, 480}, {540, 960}};

// Positions are in window units with y counted down from the top, as SDL reports them. A nonzero
// `which` is used to mark an event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Here x and y are fractions of the window from 0 to 1, y down, so they scale by the drawable size
// and not by the window's. The default touch id only has to differ from SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.touchId = touch;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Runs the events in order through one translator, so pressed buttons and fingers carry over from
// event to event, and from call to call when a test passes the same translator again. A dropped
// event adds nothing, so positions in the result need not match those in the input.
std::vector<PlatformEvent> Translate(EventTranslator& t, std::initializer_list<SDL_Event> events,
                                     const SurfaceMetrics& m = kRetina) {
    std::vector<PlatformEvent> out;
    for (const SDL_Event& e : events) t.Translate(e, m, out);
    return out;
}

TEST(SdlInput, MouseDragBecomesPointerZeroInDrawablePixelsWithYUp) {
    EventTranslator t;
    // Five events go in and three come out: the moves before the press and after the release leave
    // no trace.
    const auto out = Translate(
        t, {MouseMotion(10, 10), MouseButton(SDL_MOUSEBUTTONDOWN, 100, 80), MouseMotion(120, 400),
            MouseButton(SDL_MOUSEBUTTONUP, 130, 479), MouseMotion(5, 5)});
    ASSERT_EQ(out.size(), 3u) << "moves without a pressed button are not drags";
    EXPECT_EQ(out[0].kind, Kind::PointerDown);
    EXPECT_EQ(out[0].pointer, 0);
    EXPECT_FLOAT_EQ(out[0].position.x, 200.0f);
    // 80 units below the top is 400 above the bottom of the 480 unit window, which is 800 drawable
    // pixels.
    EXPECT_FLOAT_EQ(out[0].position.y, (480.0f - 80.0f) * 2.0f);
    EXPECT_EQ(out[1].kind, Kind::PointerMove);
    EXPECT_FLOAT_EQ(out[1].position.x, 240.0f);
    EXPECT_FLOAT_EQ(out[1].position.y, 160.0f);
    EXPECT_EQ(out[2].kind, Kind::PointerUp);
    // The flip is height minus y, so the last window row, 479, lands at (480 - 479) * 2 = 2 and
    // not at 0.
    EXPECT_FLOAT_EQ(out[2].position.y, 2.0f);
}

TEST(SdlInput, MouseCopiesOfTouchesAndOtherButtonsAreDropped) {
    EventTranslator t;
    // SDL can report one touch as a mouse event too, and one click as a touch too. The special ids
    // mark those copies; letting them through would deliver a single press twice.
    const auto out =
        Translate(t, {MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                      MouseMotion(20, 20, SDL_TOUCH_MOUSEID),
                      MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                      MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
                      MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT),
                      Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(t.mouseDown());
}

TEST(SdlInput, FingersGetSmallPointerNumbersAndNormalisedPositionsBecomePixels) {
    EventTranslator t;
    // SDL's finger ids can be any value, so each finger down takes a small number starting at 1,
    // as 0 is the mouse's. The number is held until that finger lifts.
    const auto out = Translate(
        t, {Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.75f), Finger(SDL_FINGERDOWN, 2002, 0.5f, 0.5f),
            Finger(SDL_FINGERMOTION, 1001, 0.5f, 0.25f), Finger(SDL_FINGERUP, 1001, 0.5f, 0.25f),
            Finger(SDL_FINGERDOWN, 3003, 1.0f, 0.0f), Finger(SDL_FINGERMOTION, 4004, 0.1f, 0.1f)});
    ASSERT_EQ(out.size(), 5u) << "motion of a finger that never touched down is ignored";
    EXPECT_EQ(out[0].kind, Kind::PointerDown);
    EXPECT_EQ(out[0].pointer, 1);
    // The first finger leads; the second is not primary, nor is a new one while it is down.
    EXPECT_TRUE(out[0].primary);
    EXPECT_FALSE(out[1].primary);
    EXPECT_TRUE(out[2].primary);
    // The lift itself still counts as primary, so whoever follows the leading finger sees its
    // gesture end.
    EXPECT_TRUE(out[3].primary);
    // Finger 3003 has taken over number 1 but does not lead, so the pointer number alone can't
    // tell which finger is primary.
    EXPECT_FALSE(out[4].primary) << "finger 2002 is still down";
    // 0.25 * 540 = 135 across, and (1 - 0.75) * 960 = 240 up from the bottom.
    EXPECT_FLOAT_EQ(out[0].position.x, 135.0f);
    EXPECT_FLOAT_EQ(out[0].position.y, 240.0f);
    EXPECT_EQ(out[1].pointer, 2);
    EXPECT_EQ(out[2].kind, Kind::PointerMove);
    EXPECT_EQ(out[2].pointer, 1);
    EXPECT_FLOAT_EQ(out[2].position.y, 720.0f);
    EXPECT_EQ(out[3].kind, Kind::PointerUp);
    EXPECT_EQ(out[3].pointer, 1);
    // The freed number is reused.
    EXPECT_EQ(out[4].pointer, 1);
    // The top right corner maps to the full drawable size, one past the last pixel index on both
    // axes.
    EXPECT_FLOAT_EQ(out[4].position.x, 540.0f);
    EXPECT_FLOAT_EQ(out[4].position.y, 960.0f);
    // 2002 and 3003 remain; the stray motion of 4004 did not register it as a finger.
    EXPECT_EQ(t.activeFingers(), 2);

    // Once every finger has lifted, the next touch leads again.
    const auto later = Translate(
        t, {Finger(SDL_FINGERUP, 2002, 0.5f, 0.5f), Finger(SDL_FINGERUP, 3003, 0.5f, 0.5f),
            Finger(SDL_FINGERDOWN, 5005, 0.5f, 0.5f)});
    ASSERT_EQ(later.size(), 3u);
    EXPECT_TRUE(later[2].primary);
    EXPECT_EQ(later[2].pointer, 1);
}

TEST(SdlInput, AppWindowTextAndKeyEvents) {
    EventTranslator t;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event low{};
    low.type = SDL_APP_LOWMEMORY;
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_Event foreground{};
    foreground.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The second character takes two bytes in UTF-8, so the check further down shows that text
    // passes through byte for byte.
    SDL_strlcpy(text.text.text, "h\xC3\xA9", sizeof(text.text.text));
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_AC_BACK;
    // Copying `back` keeps the SDL_KEYDOWN type, so these events differ only in their key.
    SDL_Event escape = back;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event backspace = back;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    SDL_Event letter = back;
    letter.key.keysym.sym = SDLK_a;

    // The resize event carries no size of its own here. The expected 600 x 1200 is the drawable
    // size from these metrics, not the 300 x 600 of the window.
    const SurfaceMetrics resizedMetrics{{300, 600}, {600, 1200}};
    const auto out = Translate(
        t, {quit, low, background, foreground, resized, text, back, escape, backspace, letter},
        resizedMetrics);
    ASSERT_EQ(out.size(), 9u) << "plain letters arrive as text, not as keys";
    EXPECT_EQ(out[0].kind, Kind::Quit);
    EXPECT_EQ(out[1].kind, Kind::LowMemory);
    EXPECT_EQ(out[2].kind, Kind::Pause);
    EXPECT_EQ(out[3].kind, Kind::Resume);
    EXPECT_EQ(out[4].kind, Kind::Resize);
    EXPECT_EQ(out[4].size, glm::ivec2(600, 1200));
    EXPECT_EQ(out[5].kind, Kind::TextInput);
    EXPECT_EQ(out[5].text, "h\xC3\xA9");
    // Android's back button and a keyboard's Escape both arrive as the same key.
    EXPECT_EQ(out[6].key, Key::Back);
    EXPECT_EQ(out[7].key, Key::Back);
    EXPECT_EQ(out[8].key, Key::Backspace);
}

TEST(EventTranslatorWindow, MinimiseAndFocusChangesArriveAsAwayAndBack) {
    EventTranslator t;
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    const auto out = Translate(t,
                               {window(SDL_WINDOWEVENT_FOCUS_LOST),
                                window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED),
                                window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_MOVED),
                                window(SDL_WINDOWEVENT_EXPOSED), window(SDL_WINDOWEVENT_SHOWN)},
                               {{540, 960}, {540, 960}});
    // Seven events go in and only the move is dropped. Minimising and restoring give the same
    // Pause and Resume as the app going to the background and returning, while focus changes keep
    // kinds of their own.
    ASSERT_EQ(out.size(), 6u) << "a moved window is no event of the game's";
    EXPECT_EQ(out[0].kind, Kind::FocusLost);
    EXPECT_EQ(out[1].kind, Kind::Pause);
    EXPECT_EQ(out[2].kind, Kind::Resume);
    EXPECT_EQ(out[3].kind, Kind::FocusGained);
    // A window whose picture was lost must be drawn again, even on a still screen.
    EXPECT_EQ(out[4].kind, Kind::Expose);
    EXPECT_EQ(out[5].kind, Kind::Expose);
}

}  // namespace
}  // namespace tessel::sdl

// The window front end in a wide hidden window (offscreen video, dummy audio): the backdrop and
// the popups' dimming reach the window's sides beside the portrait frame, and the window's own
// events (focus, minimise, Escape) reach the game.
#ifdef TESSEL_WITH_WINDOW

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/driver.h"
#include "app/front_end.h"
#include "app/game.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/temp_dir.h"
#include "render/image.h"
#include "render/texture.h"
#include "support/driven_game.h"
#include "support/lose_level.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrameLeft = 437;  // the 405-pixel portrait frame, centred

int Distance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

int Brightness(const uint8_t* p) {
    return p[0] + p[1] + p[2];
}

class WideWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Mesa's shader cache writes from a thread of its own, which can still be starting when
        // a short test exits; the leak checker's scan of it then crashes the run.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        GameOptions o = testing::InMemoryGameOptions();
        o.seed = 7;
        o.width = kWidth;
        o.height = kHeight;
        game_ = std::make_unique<Game>(o);
        FrontEndOptions fe;
        fe.width = kWidth;
        fe.height = kHeight;
        fe.hidden = true;
        fe.sound = false;
        std::string error;
        front_ = FrontEnd::Create(*game_, fe, &error);
        ASSERT_TRUE(front_) << error;
        game_->Boot(SceneIndex::home);
    }

    void TearDown() override {
        driver_.reset();
        front_.reset();
        game_.reset();
    }

    Driver& Drive() {
        if (!driver_) {
            driver_ = std::make_unique<Driver>(*game_);
            AttachRenderer(*driver_, *front_);
        }
        return *driver_;
    }

    render::Image Shot(const std::string& name) {
        const std::string path = (dir_.path() / (name + ".png")).string();
        testing::SendOk(Drive(), {{"cmd", "screenshot"}, {"path", path}});
        std::string error;
        render::Image image = render::LoadImageFile(path, &error);
        EXPECT_FALSE(image.empty()) << error;
        return image;
    }

    // One window event through SDL's queue and the front end, then a frame.
    bool Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
        const bool running = front_->PumpEvents();
        game_->Step(1.0f / 60.0f);
        return running;
    }
    bool Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        const bool running = front_->PumpEvents();
        for (int i = 0; i < 30; ++i) game_->Step(1.0f / 60.0f);  // past the popup's entry
        return running;
    }
    bool Shown(const char* path) {
        engine::GameObject* o = game_->world().FindByPath(path);
        return o && o->activeInHierarchy();
    }

    TempDir dir_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<FrontEnd> front_;
    std::unique_ptr<Driver> driver_;
};

TEST_F(WideWindowTest, TheBackdropAndTheDimmingReachTheSidesOfTheWindow) {
    testing::SendOk(Drive(), {{"cmd", "advance"}, {"seconds", 0.5}});
    const render::Image home = Shot("home");
    ASSERT_EQ(home.width, kWidth);
    ASSERT_EQ(home.height, kHeight);
    for (int y : {40, kHeight / 2, kHeight - 40}) {
        // The backdrop's gradient runs by rows, so beside the frame it matches the inside.
        const uint8_t* inside = home.At(kFrameLeft + 8, y);
        EXPECT_LE(Distance(home.At(30, y), inside), 12) << "left side, row " << y;
        EXPECT_LE(Distance(home.At(kWidth - 30, y), inside), 12) << "right side, row " << y;
        EXPECT_GT(Brightness(home.At(30, y)), 60) << "left side unpainted, row " << y;
    }

    testing::SendOk(Drive(), {{"cmd", "start"}, {"level", 3}});
    testing::SendOk(Drive(), {{"cmd", "settle"}});
    const render::Image level = Shot("level");
    ASSERT_NO_FATAL_FAILURE(testing::LoseLevel(Drive()));
    const render::Image lose = Shot("lose");
    // The popup's dimming darkens the sky beside the frame as much as inside it.
    const int y = kHeight / 3;
    const auto dimmed = [&](int x) {
        return static_cast<double>(Brightness(lose.At(x, y))) / Brightness(level.At(x, y));
    };
    EXPECT_LT(dimmed(40), 0.8);
    EXPECT_NEAR(dimmed(40), dimmed(kFrameLeft + 8), 0.05);
    EXPECT_NEAR(dimmed(kWidth - 40), dimmed(kFrameLeft + 8), 0.05);
}

TEST_F(WideWindowTest, FocusAndMinimiseSendTheGameAwayAndBack) {
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(game_->away());
    const double held = game_->world().time().time;
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(game_->away()) << "still minimised";
    EXPECT_DOUBLE_EQ(game_->world().time().time, held);
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(game_->away());
    EXPECT_TRUE(Window(SDL_WINDOWEVENT_MOVED));
    EXPECT_GT(game_->world().time().time, held);
}

TEST_F(WideWindowTest, EscapeOnHomeAsksToQuitAndQuitEndsTheWindowsLoop) {
    EXPECT_TRUE(Key(SDLK_ESCAPE));
    ASSERT_TRUE(Shown("QuitCanvas/PopupQuit"));
    EXPECT_TRUE(Key(SDLK_ESCAPE));
    EXPECT_FALSE(Shown("QuitCanvas/PopupQuit")) << "a second Escape stays";
    EXPECT_TRUE(Key(SDLK_ESCAPE));
    ASSERT_TRUE(Shown("QuitCanvas/PopupQuit"));
    game_->world()
        .FindByPath("QuitCanvas/PopupQuit/Content/ButtonQuit")
        ->GetComponent<engine::Button>()
        ->Click();
    EXPECT_FALSE(front_->PumpEvents()) << "the window's loop goes on after Quit";
}

}  // namespace
}  // namespace tessel

#endif  // TESSEL_WITH_WINDOW

// The game in a hidden window the way CI runs it, with no X server (offscreen video, dummy
// audio): a level played through the driver with every stepped frame drawn, and the pictures it
// saves read back and checked for content — the splash with its loading bar, a well-filled
// board, and the board's send-off after the winning clear.
#ifdef TESSEL_WITH_WINDOW

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"
#include "app/front_end.h"
#include "app/game.h"
#include "board/bottom_cell.h"
#include "board/map_controller.h"
#include "engine/physics.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "play/obstacle_card.h"
#include "render/image.h"
#include "render/texture.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A part of a picture in pixels, top-left origin, right and bottom edges excluded.
struct Box {
    int x0, y0, x1, y1;
};

Box Whole(const render::Image& image) {
    return {0, 0, image.width, image.height};
}

Box Clamp(Box b, const render::Image& image) {
    return {std::clamp(b.x0, 0, image.width), std::clamp(b.y0, 0, image.height),
            std::clamp(b.x1, 0, image.width), std::clamp(b.y1, 0, image.height)};
}

int DistinctColours(const render::Image& image, Box box) {
    box = Clamp(box, image);
    // One bit per 24-bit colour: far quicker than a hash set under the sanitizers.
    std::vector<uint64_t> seen(size_t{1} << 18, 0);
    int count = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const uint8_t* p = image.At(x, y);
            const uint32_t rgb = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            uint64_t& word = seen[rgb >> 6];
            const uint64_t bit = uint64_t{1} << (rgb & 63);
            count += (word & bit) ? 0 : 1;
            word |= bit;
        }
    }
    return count;
}

// Standard deviation of the brightness: near zero for a flat fill, whatever its colour.
double BrightnessSpread(const render::Image& image, Box box) {
    box = Clamp(box, image);
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const uint8_t* p = image.At(x, y);
            const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += luma;
            squares += luma * luma;
            ++n;
        }
    }
    if (n == 0) return 0;
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

int ColourDistance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Share of the box's pixels that differ clearly between two pictures of the same size; small
// rasteriser differences stay under the threshold.
double ChangedShare(const render::Image& a, const render::Image& b, Box box) {
    if (a.width != b.width || a.height != b.height) return 0;
    box = Clamp(box, a);
    int changed = 0, n = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            changed += ColourDistance(a.At(x, y), b.At(x, y)) > 48 ? 1 : 0;
            ++n;
        }
    }
    return n ? static_cast<double>(changed) / n : 0;
}

// One stack of the filled board, colours bottom first.
struct Placed {
    int row, col;
    std::vector<int> colors;
};

// Ten stacks on level 1's thirteen slots. Neighbouring tops all differ and colour 0 is on top only
// at (2, 0), so nothing sorts until tiles of colour 0 land on the empty slot (3, 0) beside it.
const std::vector<Placed>& FilledBoard() {
    static const std::vector<Placed> board = {
        {0, -1, {7, 7, 1, 1, 1}},      {0, 0, {5, 2, 2}},     {0, 1, {6, 6, 6, 1, 1}},
        {1, 0, {4, 4, 3, 3, 3, 3}},    {2, -1, {2, 4, 4}},    {2, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, 1, {7, 7, 7, 7, 4, 4}},    {3, -1, {1, 1, 5, 5}}, {3, 1, {3, 5, 5, 5}},
        {4, 0, {2, 2, 6, 6, 6, 6, 6}},
    };
    return board;
}
// The winning drop lands on this empty slot, beside the nine tiles of colour 0 at (2, 0).
constexpr int kWinRow = 3;
constexpr int kWinCol = 0;
constexpr int kTilesBesideWin = 9;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string dirTemplate = (fs::temp_directory_path() / "tessel-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(dirTemplate.data()), nullptr);
        dir_ = dirTemplate;
    }

    void TearDown() override {
        driver_.reset();
        front_.reset();
        game_.reset();
        if (dir_.empty()) return;
        // A failed run keeps its pictures for a look.
        if (HasFailure()) {
            std::cout << "screenshots kept in " << dir_.string() << "\n";
        } else {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        }
    }

    // The game as `tessel drive --render` runs it: a hidden window that draws every frame the
    // driver steps.
    void Open(int firstScene) {
        GameOptions o = testing::InMemoryGameOptions();
        o.seed = 7;
        o.width = kWidth;
        o.height = kHeight;
        game_ = std::make_unique<Game>(o);
        FrontEndOptions fe;
        fe.width = kWidth;
        fe.height = kHeight;
        fe.hidden = true;
        // Silent, as drive --render is: opening the mixer synthesizes every sound, which takes
        // seconds under the sanitizers.
        fe.sound = false;
        std::string error;
        front_ = FrontEnd::Create(*game_, fe, &error);
        ASSERT_TRUE(front_) << error;
        game_->Boot(firstScene);
        driver_ = std::make_unique<Driver>(*game_);
        AttachRenderer(*driver_, *front_);
    }

    Json Send(const Json& cmd) { return testing::SendOk(*driver_, cmd); }
    Json State() { return Send({{"cmd", "state"}}); }

    // Saves what the window shows and reads the file back.
    render::Image Shot(const std::string& name) {
        const std::string path = (dir_ / (name + ".png")).string();
        Send({{"cmd", "screenshot"}, {"path", path}});
        std::string error;
        render::Image image = render::LoadImageFile(path, &error);
        EXPECT_FALSE(image.empty()) << error;
        return image;
    }

    // A picture with something on it: the window's size, many colours, and a middle that is
    // neither empty nor one flat fill.
    static void ExpectDrawn(const render::Image& image, Box middle, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(image.width, kWidth);
        EXPECT_EQ(image.height, kHeight);
        EXPECT_GE(DistinctColours(image, Whole(image)), 32);
        EXPECT_GE(DistinctColours(image, middle), 8);
        EXPECT_GT(BrightnessSpread(image, middle), 8.0);
    }

    // The box on screen around the centres of every slot, where the camera shows them now.
    Box BoardBox() {
        engine::Camera* camera = engine::Camera::Main(game_->world());
        if (!camera || !MapController::instance || MapController::instance->bottomCells.empty()) {
            ADD_FAILURE() << "no board on screen";
            return {kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4};
        }
        Box box{kWidth, kHeight, 0, 0};
        const int height = game_->world().screen().height;
        for (BottomCell* cell : MapController::instance->bottomCells) {
            const glm::vec3 s = camera->WorldToScreenPoint(cell->gameObject()->position());
            // Screen points count up from the bottom; pictures from the top.
            const int x = static_cast<int>(s.x), y = height - static_cast<int>(s.y);
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                   std::max(box.y1, y + 1)};
        }
        return box;
    }

    // The play loop's frame: one step, the window's events, and a picture only when it would
    // differ from the one on the window. With realTime_, as `tessel play` runs it: the events
    // first, then the frame of the 1/60 s gone by (passed when nothing would happen in it).
    bool Frame() {
        if (realTime_) {
            front_->PumpEvents();
            game_->RunRealTime(1.0 / 60.0);
        } else {
            game_->Step(1.0f / 60.0f);
            front_->PumpEvents();
        }
        if (!front_->RenderIfChanged()) return false;
        front_->Present();
        return true;
    }
    int FramesDrawn(int frames) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) drawn += Frame() ? 1 : 0;
        return drawn;
    }
    // Runs until a second goes by with nothing drawn; false if it never does.
    bool ComesToRest() {
        int still = 0;
        for (int i = 0; i < 1800 && still < 60; ++i) still = Frame() ? 0 : still + 1;
        return still >= 60;
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event WindowEvent(Uint8 what, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = w;
        e.window.data2 = h;
        return e;
    }
    // A change made on a screen at rest, and the frames after which it must have drawn.
    struct Change {
        const char* name;
        std::function<void()> apply;
        int frames;
    };
    Change CameraTween() {
        return {"a tween moves the camera",
                [this] {
                    engine::GameObject* cam = engine::Camera::Main(game_->world())->gameObject();
                    engine::DOMove(cam, cam->position() + glm::vec3(0.3f, 0.0f, 0.0f), 0.25f);
                },
                1};
    }
    // `passed`: the frames before it is due must draw nothing (the play loop passes them).
    Change LabelTimer(bool passed) {
        return {"a timer changes a label half a second on",
                [this, passed] {
                    engine::Text* label = SomeLabel();
                    ASSERT_TRUE(label);
                    const std::string before = label->text;
                    engine::DODelay(game_->world(), 0.5f, [label] { label->text += "7"; });
                    for (int i = 0; i < 29; ++i) {
                        const bool drawn = Frame();
                        if (passed) {
                            ASSERT_FALSE(drawn) << "drawn before it was due";
                        }
                    }
                    EXPECT_EQ(label->text, before) << "not yet due";
                },
                2};
    }
    static Change Resize() {
        return {"the window is resized",
                [] { Push(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, kWidth, kHeight)); }, 1};
    }
    static Change Expose() {
        return {"the window is exposed", [] { Push(WindowEvent(SDL_WINDOWEVENT_EXPOSED)); }, 1};
    }
    static Change Touch() {
        return {"the player touches the screen",
                [] {
                    SDL_Event e{};
                    e.type = SDL_MOUSEBUTTONDOWN;
                    e.button.button = SDL_BUTTON_LEFT;
                    e.button.state = SDL_PRESSED;
                    e.button.x = 4;
                    e.button.y = kHeight / 2;
                    Push(e);
                    e.type = SDL_MOUSEBUTTONUP;
                    e.button.state = SDL_RELEASED;
                    Push(e);
                },
                1};
    }
    // Each change, one after the other, draws within its frames; the screen then comes to rest.
    void ExpectEachDrawsAFrame(const std::vector<Change>& changes) {
        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            change.apply();
            EXPECT_GE(FramesDrawn(change.frames), 1);
            ASSERT_TRUE(ComesToRest());
        }
    }
    engine::Text* SomeLabel() {
        for (engine::Text* t : game_->world().FindObjectsOfType<engine::Text>()) {
            if (!t->text.empty() && t->isActiveAndEnabled()) return t;
        }
        return nullptr;
    }

    bool realTime_ = false;
    fs::path dir_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<FrontEnd> front_;
    std::unique_ptr<Driver> driver_;
};

TEST_F(WindowTest, SplashShowsItsLoadingBarFilling) {
    ASSERT_NO_FATAL_FAILURE(Open(SceneIndex::splash));
    // The bar waits 0.2 s, then fills in 3 s: a little way along.
    Send({{"cmd", "advance"}, {"seconds", 0.7}});
    ASSERT_EQ(State()["scene"], SceneIndex::splash);
    const Json ui = Send({{"cmd", "ui"}});
    Json fill;
    for (const Json& e : ui["elements"]) {
        if (e["path"] == "Canvas/LoadingBar/Fill") fill = e["rect"];
    }
    ASSERT_TRUE(fill.is_array()) << "no loading bar on the splash";

    const render::Image splash = Shot("splash");
    ExpectDrawn(splash, {kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4}, "splash");
    // UI rectangles count up from the bottom.
    const float x = fill[0].get<float>(), y = fill[1].get<float>();
    const float w = fill[2].get<float>(), h = fill[3].get<float>();
    const int row = kHeight - static_cast<int>(y + h / 2);
    const uint8_t* filled = splash.At(static_cast<int>(x + 0.04f * w), row);
    const uint8_t* empty = splash.At(static_cast<int>(x + 0.9f * w), row);
    EXPECT_GT(ColourDistance(filled, empty), 60) << "the loading bar shows no progress";
}

TEST_F(WindowTest, FilledBoardAndTheWinningSendOffAreDrawn) {
    ASSERT_NO_FATAL_FAILURE(Open(SceneIndex::home));
    Json started = Send({{"cmd", "start"}, {"level", 1}});
    ASSERT_TRUE(started["goal"].is_object()) << started.dump();
    const int target = started["goal"]["target"].get<int>();
    // One clear wins: the nine beside the empty slot and the rest in one tray stack.
    ASSERT_GT(target, kTilesBesideWin);
    ASSERT_LE(target, 60) << "level 1 is meant to be short";
    ASSERT_TRUE(Send({{"cmd", "settle"}})["settled"].get<bool>());
    const Box board = BoardBox();
    ASSERT_GT(board.x1 - board.x0, kWidth / 8);
    ASSERT_GT(board.y1 - board.y0, kHeight / 8);
    const render::Image empty = Shot("board-empty");
    ExpectDrawn(empty, board, "empty board");

    for (const Placed& p : FilledBoard()) {
        Send({{"cmd", "setStack"}, {"row", p.row}, {"col", p.col}, {"colors", p.colors}});
    }
    const Json winning(std::vector<int>(target - kTilesBesideWin, 0));
    Send({{"cmd", "setTray"},
          {"stacks", Json::array({winning, Json::array({1}), Json::array({2})})}});
    ASSERT_TRUE(Send({{"cmd", "settle"}})["settled"].get<bool>());
    Json state = State();
    int stacks = 0;
    for (const Json& slot : state["board"]) stacks += slot["colors"].empty() ? 0 : 1;
    ASSERT_EQ(stacks, static_cast<int>(FilledBoard().size())) << state["board"].dump();
    ASSERT_EQ(state["goal"]["current"], 0);
    const render::Image full = Shot("board-full");
    ExpectDrawn(full, board, "filled board");
    // The tiles themselves are drawn, not only the screen around them.
    EXPECT_GT(ChangedShare(empty, full, board), 0.25);

    // The winning clear, then the board's send-off before the win popup.
    Send({{"cmd", "drop"}, {"tray", 0}, {"row", kWinRow}, {"col", kWinCol}});
    for (int i = 0; i < 60 && !State()["flags"]["isGameEnd"].get<bool>(); ++i) {
        Send({{"cmd", "advance"}, {"seconds", 0.1}});
    }
    state = State();
    ASSERT_TRUE(state["flags"]["isGameEnd"].get<bool>()) << state["goal"].dump();
    ASSERT_GE(state["goal"]["current"].get<int>(), target);
    // The board waits a second, then shrinks and turns for a second.
    Send({{"cmd", "advance"}, {"seconds", 1.5}});
    state = State();
    ASSERT_EQ(state["scene"], SceneIndex::gameplay);
    for (const Json& popup : state["popups"]) {
        ASSERT_NE(popup, "PopupWin") << "the send-off is over already";
    }
    const render::Image win = Shot("win");
    ExpectDrawn(win, board, "win");
    EXPECT_GT(ChangedShare(full, win, board), 0.25);
}

// The executable a player starts, sound and all: straight into a level, a picture of what it
// shows after a few frames, then a clean exit (a sanitizer build also fails the exit status on a
// leak, which closing the GL driver used to cause).
TEST_F(WindowTest, ThePlayCommandShowsTheLevelSavesItAndQuitsCleanly) {
    const fs::path shot = dir_ / "play.png";
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(TESSEL_BINARY) +
        "' --assets '" + std::string(TESSEL_SOURCE_DIR) + "/assets' --data-dir '" +
        (dir_ / "data").string() + "' --seed 7 play --level 1 --frames 40 --screenshot '" +
        shot.string() + "' > '" + (dir_ / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see " << (dir_ / "out.txt").string();
    std::string error;
    const render::Image image = render::LoadImageFile(shot.string(), &error);
    ASSERT_FALSE(image.empty()) << error;
    ExpectDrawn(image, {kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4}, "play");
    // The player's progress went to the database in the data folder.
    EXPECT_TRUE(fs::exists(dir_ / "data" / "player.db"));
}

TEST_F(WindowTest, AStillLevelDrawsNothingAndEveryKindOfChangeDrawsAFrame) {
    ASSERT_NO_FATAL_FAILURE(Open(SceneIndex::home));
    // A level past the first ones, whose teaching hand moves for as long as it is shown.
    Send({{"cmd", "start"}, {"level", 30}});
    // A second on end with nothing drawn (the game's own little animations come now and then,
    // so each change below is made on a screen at rest).
    ASSERT_TRUE(ComesToRest()) << "the level's opening never ended";

    const std::vector<Change> changes = {
        CameraTween(),
        {"a label changes",
         [this] {
             engine::Text* label = SomeLabel();
             ASSERT_TRUE(label);
             label->text += "9";
         },
         1},
        LabelTimer(false),
        Resize(),
        Expose(),
        Touch(),
    };
    ASSERT_NO_FATAL_FAILURE(ExpectEachDrawsAFrame(changes));
}

// On the play loop a still screen's frames are passed, not stepped, and its picture is not read
// again while they are; whatever changes it still draws in the frame it changes in.
TEST_F(WindowTest, AStillLevelPassesItsFramesAndEveryChangeOnThePlayLoopDrawsAFrame) {
    ASSERT_NO_FATAL_FAILURE(Open(SceneIndex::home));
    // Obstacle cards already explained: one on show counts its seconds in every frame.
    for (ObstacleKind kind : {ObstacleKind::AdSlot, ObstacleKind::ChainLock, ObstacleKind::Gift,
                              ObstacleKind::WinStreak}) {
        Send({{"cmd", "set"}, {"key", ObstacleCard::StoredKey(kind)}, {"int", 1}});
    }
    Send({{"cmd", "start"}, {"level", 30}});
    realTime_ = true;
    ASSERT_TRUE(ComesToRest()) << "the level's opening never ended";
    const uint64_t frames = game_->world().time().frameCount;
    const uint64_t stepped = game_->framesStepped();
    ASSERT_EQ(FramesDrawn(120), 0);
    EXPECT_EQ(game_->world().time().frameCount, frames + 120);
    EXPECT_LT(game_->framesStepped() - stepped, 30u) << "still frames are passed";

    const std::vector<Change> changes = {
        CameraTween(),
        LabelTimer(true),
        {"work done on another thread changes a label",
         [this] {
             engine::Text* label = SomeLabel();
             ASSERT_TRUE(label);
             engine::MainThreadQueue& queue = game_->world().mainQueue();
             std::thread([&queue, label] {
                 queue.Enqueue([label] { label->text += "5"; });
             }).join();
         },
         1},
        Resize(),
        Expose(),
        Touch(),
    };
    ASSERT_NO_FATAL_FAILURE(ExpectEachDrawsAFrame(changes));

    // At rest the loop may sleep for as long as the game says nothing is due (less a frame),
    // but not for a wait under two frames, nor with an event's frame still to draw.
    front_->Pace(0.1);
    EXPECT_GE(front_->waitedSeconds(), 0.08);
    game_->RunWaitedTime(front_->waitedSeconds());
    ASSERT_TRUE(ComesToRest());
    front_->Pace(1.5 / 60.0);
    EXPECT_EQ(front_->waitedSeconds(), 0.0);
    Push(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
    front_->PumpEvents();
    front_->Pace(0.1);
    EXPECT_EQ(front_->waitedSeconds(), 0.0) << "the exposed window is drawn first";
    EXPECT_TRUE(Frame());
}

}  // namespace
}  // namespace tessel

#endif  // TESSEL_WITH_WINDOW

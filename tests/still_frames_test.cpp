// Frames in which nothing would happen are passed rather than stepped on a real-time loop: a
// frame the world calls still changes nothing when it is stepped after all, the same level
// played with such frames passed and with every frame stepped ends the same, object for object,
// and most of a still screen's frames were passed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "engine/clock.h"
#include "engine/ui.h"
#include "services/ad_bridge.h"
#include "services/max_manager.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;
using Place = std::pair<int, int>;

// Every object of the world, in tree order: where it is, whether it is on, and what its labels
// say. Floats are written exactly, so two runs agree only if they agree to the bit.
void Describe(const engine::GameObject* o, const std::string& at, std::ostringstream& out) {
    const std::string path = at + "/" + o->name();
    char buf[64];
    auto put = [&](float v) {
        std::snprintf(buf, sizeof buf, " %a", static_cast<double>(v));
        out << buf;
    };
    out << path << (o->activeSelf() ? " on" : " off");
    for (int i = 0; i < 3; ++i) put(o->localPosition()[i]);
    for (int i = 0; i < 4; ++i) put(o->localRotation()[i]);
    for (int i = 0; i < 3; ++i) put(o->localScale()[i]);
    for (const auto& c : o->components()) {
        if (auto* text = dynamic_cast<const engine::Text*>(c.get())) out << " text:" << text->text;
        if (auto* image = dynamic_cast<const engine::Image*>(c.get())) put(image->fillAmount);
    }
    out << "\n";
    for (const engine::GameObject* child : o->children()) Describe(child, path, out);
}

std::string DescribeWorld(engine::World& world) {
    std::ostringstream out;
    for (const engine::GameObject* root : world.roots()) Describe(root, "", out);
    return out.str();
}

// The first line that differs, as it was and as it is.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream in(a), out(b);
    std::string x, y;
    while (std::getline(in, x)) {
        if (!std::getline(out, y)) return x + " -> (gone)";
        if (x != y) return x + " -> " + y;
    }
    return std::getline(out, y) ? "(none) -> " + y : "(same lines)";
}

struct Played {
    std::string world;
    Json state;
    uint64_t frames = 0;
    uint64_t stepped = 0;
};

// Home, then level 30: its opening, a still stretch, three drops with the board left to settle,
// another still stretch, and the way back home.
// `check`, when given, is called around each frame of the waits: before it with whether the
// world calls it still, after it with the same.
using Check = std::function<void(Game&, bool still, bool after)>;

Played Play(bool passStillFrames, const Check& check = {}) {
    GameOptions o = testing::InMemoryGameOptions();
    o.seed = 11;
    o.passStillFrames = passStillFrames;
    struct ClockReset {
        ~ClockReset() { engine::WallClock::Reset(); }
    } clockReset;
    Game game(o);
    Driver driver(game);
    // The waits step frame by frame here, as the driver's "advance" does.
    auto wait = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            const bool still = game.world().Still(1.0f / 60.0f);
            if (check) check(game, still, false);
            game.Step(1.0f / 60.0f);
            if (check) check(game, still, true);
        }
    };
    auto send = [&](const Json& cmd) { return testing::SendOk(driver, cmd); };
    send({{"cmd", "clock"}, {"unix", 1'800'000'000}});
    game.Boot(SceneIndex::home);
    if (ADBridge::instance && ADBridge::instance->maxAds)
        ADBridge::instance->maxAds->sdk()->Script(true);
    wait(3);
    send({{"cmd", "start"}, {"level", 30}});
    wait(12);
    for (int i = 0; i < 3; ++i) {
        Place free{-1, -1};
        const Json state = send({{"cmd", "state"}});
        for (const auto& s : state["board"]) {
            if (!s["locked"].get<bool>() && s["colors"].empty()) {
                free = {s["row"], s["col"]};
                break;
            }
        }
        EXPECT_GE(free.first, 0) << "no free slot";
        send({{"cmd", "drop"}, {"tray", 0}, {"row", free.first}, {"col", free.second}});
        wait(4);
    }
    // A clear, which moves the goal on: nine tiles of a colour on a slot, one more set beside.
    const Json board = send({{"cmd", "state"}});
    std::set<Place> open;
    for (const auto& s : board["board"]) {
        if (!s["locked"].get<bool>() && s["colors"].empty())
            open.insert(Place{s["row"].get<int>(), s["col"].get<int>()});
    }
    bool cleared = false;
    for (Place a : open) {
        auto [row, col] = a;
        const int side = (col & 1) ? row + 1 : row - 1;
        for (Place b : {Place{row + 1, col}, Place{row - 1, col}, Place{row, col + 1},
                        Place{side, col + 1}, Place{row, col - 1}, Place{side, col - 1}}) {
            if (cleared || !open.count(b)) continue;
            send({{"cmd", "setStack"},
                  {"row", a.first},
                  {"col", a.second},
                  {"colors", std::vector<int>(9, 2)}});
            const Json one = Json::array({2});
            send({{"cmd", "setTray"}, {"stacks", Json::array({one, one, one})}});
            send({{"cmd", "drop"}, {"tray", 0}, {"row", b.first}, {"col", b.second}});
            cleared = true;
        }
        if (cleared) break;
    }
    EXPECT_TRUE(cleared) << "no two free slots side by side";
    wait(6);
    Played played;
    played.state = send({{"cmd", "state"}});
    played.world = DescribeWorld(game.world());
    played.frames = game.world().time().frameCount;
    played.stepped = game.framesStepped();
    return played;
}

TEST(StillFramesTest, ALevelPlayedWithItsStillFramesPassedEndsAsOneSteppedThroughout) {
    const Played stepped = Play(false);
    const Played passing = Play(true);
    EXPECT_EQ(stepped.stepped, stepped.frames);
    EXPECT_EQ(passing.frames, stepped.frames);
    EXPECT_GT(stepped.state["goal"]["current"].get<int>(), 0) << "the clear counted";
    EXPECT_EQ(passing.state, stepped.state);
    EXPECT_EQ(passing.world, stepped.world);
    // The still stretches (some twenty seconds of the run) went by without steps.
    EXPECT_LT(passing.stepped + 600, passing.frames);
}

// Every game behaviour that says its Update has nothing to do keeps its word: each frame the
// world calls still is stepped anyway, and nothing of the world differs after it.
TEST(StillFramesTest, AFrameTheWorldCallsStillChangesNothingWhenSteppedAfterAll) {
    int checked = 0;
    std::vector<std::string> broken;
    std::string before;
    Play(false, [&](Game& game, bool still, bool after) {
        if (!still) return;
        if (!after) {
            before = DescribeWorld(game.world());
            return;
        }
        ++checked;
        const std::string now = DescribeWorld(game.world());
        if (now != before && broken.size() < 3) broken.push_back(FirstDifference(before, now));
    });
    EXPECT_TRUE(broken.empty()) << "changed in a still frame: " << broken.front();
    EXPECT_GT(checked, 600);
}

}  // namespace
}  // namespace tessel

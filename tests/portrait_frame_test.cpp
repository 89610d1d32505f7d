// The game at window sizes of every shape, headless: the gameplay screen, its board and the lose
// popup lie in the portrait frame (centred and full height in a wide window, the safe area in a
// tall one), clear of each other and of the banner, and modal popups are drawn and pressed above
// the banner.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "play/board_framing.h"
#include "shell/game_service_controller.h"
#include "support/driven_game.h"
#include "support/lose_level.h"
#include "ui/scene_index.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

// Both vectors hold x, y, width and height in window pixels with y growing upward. In
// TallWithCutOut, {0, 50, 540, 1090} in a window 1200 high leaves 50 pixels free at the bottom and
// 60 at the top.
struct WindowCase {
    const char* name;
    int width, height;
    glm::vec4 safeArea;  // empty: the whole window
    glm::vec4 frame;     // where the game must lay out
};

// GoogleTest uses this to print the parameter by its name in messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const WindowCase& c) {
    return os << c.name;
}

class PortraitFrame : public ::testing::TestWithParam<WindowCase> {
protected:
    // The safe area is set before Boot so that the home scene is laid out with it from the start.
    // driver_ refers to game_, which is why game_ is declared first.
    PortraitFrame() : game_(Options()), driver_(game_) {
        game_.world().screen().safeArea = GetParam().safeArea;
        game_.Boot(SceneIndex::home);
    }

    // Static because it runs in the initializer list, before any member exists. The fixed seed
    // gives every window size the same starting point.
    static GameOptions Options() {
        GameOptions o = testing::InMemoryGameOptions();
        o.seed = 7;
        o.width = GetParam().width;
        o.height = GetParam().height;
        return o;
    }

    Json Send(const Json& cmd) { return testing::SendOk(driver_, cmd); }
    // A failed assertion here marks the test as failed but returns from this helper alone; the
    // test body carries on.
    void Settle() { ASSERT_TRUE(Send({{"cmd", "settle"}})["settled"].get<bool>()); }

    // The failure is recorded with its path before null is returned, so the log names the object
    // that was not found.
    engine::RectTransform* Rect(const std::string& path) {
        engine::GameObject* o = game_.world().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<engine::RectTransform>() : nullptr;
    }

    // Turns position and size into corners: {437, 0, 405, 720} becomes (437, 0) to (842, 720).
    engine::Rect Frame() const {
        const glm::vec4 f = GetParam().frame;
        return {{f.x, f.y}, {f.x + f.z, f.y + f.w}};
    }

    // The slack allows for layout in fractions of a pixel against a frame given in whole pixels.
    static bool Inside(const engine::Rect& r, const engine::Rect& in, float slack = 1.0f) {
        return r.min.x >= in.min.x - slack && r.min.y >= in.min.y - slack &&
               r.max.x <= in.max.x + slack && r.max.y <= in.max.y + slack;
    }

    static std::string Show(const engine::Rect& r) {
        return "[" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + " .. " +
               std::to_string(r.max.x) + ", " + std::to_string(r.max.y) + "]";
    }

    // Every visible element of the UI but the backdrops that bleed past the frame.
    void ExpectEverythingInTheFrame(const char* what) {
        // Returning early skips that one object. The callback hands nothing back to Walk, so it
        // cannot prune, and children of a skipped backdrop are still checked on their own.
        engine::ui::Walk(game_.world(), [&](engine::GameObject* o, int) {
            auto* rt = o->GetComponent<engine::RectTransform>();
            if (!rt || rt->bleed || o->GetComponent<engine::Canvas>() || !o->activeInHierarchy())
                return;
            EXPECT_TRUE(Inside(rt->ScreenRect(), Frame()))
                << what << ": " << o->Path() << " at " << Show(rt->ScreenRect()) << " outside "
                << Show(Frame());
        });
    }

    // The top of the banner's bar, whether or not a banner shows now.
    float BannerTop() {
        GameServiceController* service = GameServiceController::instance;
        EXPECT_TRUE(service && service->rectBannerBG);
        return service && service->rectBannerBG ? service->rectBannerBG->ScreenRect().max.y : 0.0f;
    }

    Game game_;
    Driver driver_;
};

TEST_P(PortraitFrame, TheWorldsFrameIsTheCentredPortraitBandOrTheSafeArea) {
    const glm::vec4 f = game_.world().screen().Frame();
    EXPECT_EQ(f, GetParam().frame);
}

TEST_P(PortraitFrame, TheLevelsBarsAndBoardLieInTheFrameClearOfEachOther) {
    // A low level and the last authored one, so the layout is tried on two different boards.
    for (int level : {3, 60}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Send({{"cmd", "start"}, {"level", level}});
        Settle();
        Send({{"cmd", "advance"}, {"seconds", 2.5}});  // the goal panel has gone
        ExpectEverythingInTheFrame("level");

        auto* framing = game_.world().FindObjectOfType<BoardFraming>();
        ASSERT_NE(framing, nullptr);
        // The span is vertical, in screen pixels growing upward: x is its lower end, by the
        // boosters, and y its upper end, by the goal bar. From the bottom up, the checks below
        // want banner, boosters, board, goal bar.
        const glm::vec2 span = framing->ContentSpan();
        const float topBar = framing->topBarBottom->ScreenRect().min.y;
        const float boosters = framing->boosterBarTop->ScreenRect().max.y;
        EXPECT_LE(span.y, topBar) << "the far slots run under the goal bar";
        EXPECT_GE(span.x, boosters) << "the tray runs into the booster bar";
        EXPECT_GT(boosters, BannerTop()) << "the boosters lie on the banner";

        const Json state = Send({{"cmd", "state"}});
        const int height = GetParam().height;
        for (const auto& slot : state["board"]) {
            // Driver points are window pixels with y growing downward.
            const glm::vec2 at{slot["screen"][0].get<float>(),
                               height - slot["screen"][1].get<float>()};
            EXPECT_TRUE(Frame().Contains(at)) << "slot " << slot["row"] << "," << slot["col"];
        }
        // Going home lets the second level start from the same scene as the first.
        Send({{"cmd", "scene"}, {"index", SceneIndex::home}});
    }
}

TEST_P(PortraitFrame, TheLosePopupIsWhollyOnScreenAboveTheBannerAndDrawnOverIt) {
    Send({{"cmd", "start"}, {"level", 3}});
    Settle();
    // A fatal failure inside LoseLevel would merely leave that helper; the macro stops the test
    // here, since everything below needs the popup.
    ASSERT_NO_FATAL_FAILURE(testing::LoseLevel(driver_));
    ExpectEverythingInTheFrame("lose popup");
    const engine::Rect header = Rect("Canvas/PopupLose/Content/Header")->ScreenRect();
    EXPECT_TRUE(Inside(header, Frame())) << "header " << Show(header);
    const float banner = BannerTop();
    for (const char* button :
         {"ButtonReviveAd", "ButtonReviveCoin", "ButtonTryAgain", "ButtonLostIt"}) {
        const engine::Rect r =
            Rect(std::string("Canvas/PopupLose/Content/") + button)->ScreenRect();
        EXPECT_TRUE(Inside(r, Frame())) << button << " " << Show(r);
        EXPECT_GT(r.min.y, banner) << button << " lies under the banner";
    }

    // The banner shows during a level; the popup, being modal, is drawn (and pressed) above it.
    GameServiceController* service = GameServiceController::instance;
    ASSERT_TRUE(service->goBannerBG->activeInHierarchy()) << "no banner to compare with";
    const std::vector<engine::Canvas*> order = engine::ui::CanvasesInOrder(game_.world());
    // Position of an object's canvas in the drawing order, where a later one lies on top. The -1
    // for an object without a listed canvas is ruled out before the two positions are compared.
    auto at = [&](const engine::GameObject* o) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i]->gameObject() == o) return static_cast<int>(i);
        }
        return -1;
    };
    const int popup = at(game_.world().FindByPath("Canvas/PopupLose"));
    // The bar itself is not the canvas; its parent is.
    const int banner_canvas = at(service->goBannerBG->parent());
    ASSERT_GE(popup, 0);
    ASSERT_GE(banner_canvas, 0);
    EXPECT_GT(popup, banner_canvas);
    engine::GameObject* closeButton = service->goBannerBG->Find("ButtonCloseBanner");
    ASSERT_NE(closeButton, nullptr);
    const engine::Rect close = closeButton->GetComponent<engine::RectTransform>()->ScreenRect();
    // Drawing order alone does not show where a press lands, so the point of the banner's close
    // button is also hit-tested.
    engine::Graphic* hit = engine::ui::HitTest(game_.world(), close.center());
    ASSERT_NE(hit, nullptr);
    // Searching backward from position 0 can match only at the very start, so 0 means the path
    // begins with the popup's.
    EXPECT_EQ(hit->gameObject()->Path().rfind("Canvas/PopupLose", 0), 0u)
        << "a press on the banner's close button reaches " << hit->gameObject()->Path();
}

// Wide windows get a 9 by 16 band in whole pixels: at 1280x720 it is 720 * 9 / 16 = 405 wide and
// starts at (1280 - 405) / 2 = 437.5, cut to 437. At 900x900 it is 506.25, taken as 506, starting
// at 197. Windows of that shape or taller keep their full area, less any cut-out. The names become
// part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Windows, PortraitFrame,
    ::testing::Values(WindowCase{"Phone540x960", 540, 960, {}, {0, 0, 540, 960}},
                      WindowCase{"Small360x640", 360, 640, {}, {0, 0, 360, 640}},
                      WindowCase{"Large1080x1920", 1080, 1920, {}, {0, 0, 1080, 1920}},
                      WindowCase{"Wide1280x720", 1280, 720, {}, {437, 0, 405, 720}},
                      WindowCase{"Wide1920x1080", 1920, 1080, {}, {656, 0, 608, 1080}},
                      WindowCase{"Square900x900", 900, 900, {}, {197, 0, 506, 900}},
                      WindowCase{"Tall540x1200", 540, 1200, {}, {0, 0, 540, 1200}},
                      WindowCase{
                          "TallWithCutOut", 540, 1200, {0, 50, 540, 1090}, {0, 50, 540, 1090}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessel

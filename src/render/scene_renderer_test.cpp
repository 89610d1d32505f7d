// The scene renderer draws a world as a player sees it: a board with stacks, shadows, texts and
// a UI canvas. Its cached layers must give the picture that drawing everything gives, and must
// follow the world when it changes.
#include "render/scene_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "render/gl_test_support.h"
#include "render/screenshot.h"
#include "render/startup_pictures.h"

namespace tessel::render {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

engine::MaterialPtr Color(glm::vec4 c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    return m;
}

struct BoardWorld {
    engine::World world;
    engine::Camera* camera = nullptr;
    std::vector<engine::GameObject*> slots;
    engine::Text* title = nullptr;
    engine::GameObject* bar = nullptr;
    engine::GameObject* badge = nullptr;
    engine::GameObject* stack = nullptr;
    engine::TextMesh* cost = nullptr;

    BoardWorld() {
        world.screen().width = kWidth;
        world.screen().height = kHeight;
        engine::GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
        const glm::vec3 forward = engine::EulerToQuat({60.0f, 0.0f, 0.0f}) * glm::vec3(0, 0, 1);
        cam->SetLocalPosition(glm::vec3(0.0f, 0.0f, 2.0f) - forward * 40.0f);
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 8.0f;
        camera->backgroundColor = {0.5f, 0.6f, 0.95f, 1.0f};

        const auto plate = Color({0.85f, 0.88f, 0.95f, 1.0f});
        const glm::vec4 palette[] = {
            {0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.7f, 0.4f, 1}, {0.3f, 0.5f, 0.9f, 1}};
        for (int row = 0; row < 3; ++row) {
            for (int col = -1; col <= 1; ++col) {
                engine::GameObject* slot = world.CreateObject("Slot");
                slot->SetLocalPosition({1.8f * col, 0.0f, 2.0f * row + ((col & 1) ? 1.0f : 0.0f)});
                auto* mr = slot->AddComponent<engine::MeshRenderer>();
                mr->mesh = "slot_plate";
                mr->material = plate;
                slots.push_back(slot);
            }
        }
        stack = world.CreateObject("Stack");
        stack->SetLocalPosition({0.0f, 0.1f, 2.0f});
        for (int i = 0; i < 6; ++i) {
            engine::GameObject* tile = world.CreateObject("Tile", stack);
            tile->SetLocalPosition({0.0f, 0.25f * (i + 1), 0.0f});
            auto* mr = tile->AddComponent<engine::MeshRenderer>();
            mr->mesh = "hexa_tile";
            mr->material = Color(palette[i / 2]);
            engine::GameObject* face = world.CreateObject("Top", tile);
            face->SetLocalPosition({0.0f, 0.126f, 0.0f});
            face->AddComponent<engine::SpriteRenderer>()->sprite = "face_star";
        }
        engine::GameObject* label = world.CreateObject("Cost");
        label->SetLocalPosition({1.8f, 0.9f, 3.0f});
        cost = label->AddComponent<engine::TextMesh>();
        cost->text = "35";

        engine::GameObject* canvas = engine::ui::CreateCanvas(world, "Canvas");
        bar = engine::ui::CreateElement(world, "Bar", canvas, {0.5f, 1.0f}, {0, -80}, {800, 120});
        auto* img = bar->AddComponent<engine::Image>();
        img->color = {0.29f, 0.25f, 0.33f, 1.0f};
        img->cornerRadius = 40.0f;
        img->shadow = 8.0f;
        engine::GameObject* text =
            engine::ui::CreateElement(world, "Title", bar, {0.5f, 0.5f}, {0, 0}, {700, 100});
        title = text->AddComponent<engine::Text>();
        title->text = "LEVEL 7";
        title->fontSize = 64.0f;
        // Off the bar's centre, so turning the bar swings it far from where it was.
        badge = engine::ui::CreateElement(world, "Badge", bar, {0.5f, 0.5f}, {330, 0}, {110, 110});
        auto* dot = badge->AddComponent<engine::Image>();
        dot->color = {0.95f, 0.8f, 0.2f, 1.0f};
        dot->cornerRadius = 55.0f;
        world.Step(1.0f / 60.0f);
    }
};

int DistinctColours(const Image& img) {
    std::set<uint32_t> seen;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const glm::u8vec4 p = img.Pixel(x, y);
            seen.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
        }
    }
    return static_cast<int>(seen.size());
}

int DifferingPixels(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const glm::ivec4 d = glm::abs(glm::ivec4(a.Pixel(x, y)) - glm::ivec4(b.Pixel(x, y)));
            if (d.r > 3 || d.g > 3 || d.b > 3) ++n;
        }
    }
    return n;
}

class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = testing::OpenTestWindow(sdl::GlApi::Auto, kWidth, kHeight, 0);
        ASSERT_TRUE(window_);
        size_ = window_->drawableSize();
        std::string error;
        ASSERT_TRUE(cached_.Init(&error)) << error;
        ASSERT_TRUE(plain_.Init(&error)) << error;
        plain_.SetLayerCaching(false);
    }
    Image Frame(SceneRenderer& r, BoardWorld& w) {
        r.Draw(w.world, size_);
        Image img = ReadFramebuffer(size_);
        window_->Swap();
        return img;
    }

    std::unique_ptr<sdl::Window> window_;
    glm::ivec2 size_{kWidth, kHeight};
    SceneRenderer cached_;
    SceneRenderer plain_;
};

TEST_F(SceneRendererTest, CachedLayersGiveThePictureThatDrawingEverythingGives) {
    BoardWorld w;
    const Image reference = Frame(plain_, w);
    Image frame;
    for (int i = 0; i < 3; ++i) frame = Frame(cached_, w);
    EXPECT_TRUE(cached_.stats().backdropCached);
    EXPECT_TRUE(cached_.stats().overlayCached);
    EXPECT_FALSE(plain_.stats().backdropCached);
    EXPECT_LT(DifferingPixels(reference, frame), 40);

    // Sky, well, plates, a lit stack, its shadow, texts: many colours, not a blank frame.
    EXPECT_GT(DistinctColours(reference), 300);
    EXPECT_GT(plain_.stats().shadows, 0);
    EXPECT_EQ(plain_.stats().texts3d, 1);
}

// A multisampled screen (a GPU's usual one) takes the kept picture drawn rather than copied.
TEST(SceneRendererMultisampled, CachedLayersGiveThePictureThatDrawingEverythingGives) {
    auto window = testing::OpenTestWindow(sdl::GlApi::Auto, kWidth, kHeight, 4);
    ASSERT_TRUE(window);
    if (window->samples() == 0) GTEST_SKIP() << "no multisampled context here";
    const glm::ivec2 size = window->drawableSize();
    std::string error;
    SceneRenderer cached, plain;
    ASSERT_TRUE(cached.Init(&error)) << error;
    ASSERT_TRUE(plain.Init(&error)) << error;
    plain.SetLayerCaching(false);
    BoardWorld w;
    auto frame = [&](SceneRenderer& r) {
        r.Draw(w.world, size);
        Image img = ReadFramebuffer(size);
        window->Swap();
        return img;
    };
    const Image reference = frame(plain);
    Image kept;
    for (int i = 0; i < 4; ++i) kept = frame(cached);
    EXPECT_TRUE(cached.stats().backdropCached);
    EXPECT_TRUE(cached.stats().overlayKept);
    // The layers themselves are drawn without multisampling, so the edges inside them differ a
    // little from edges drawn straight on to the screen's samples; a picture upside down or
    // missing its backdrop differs everywhere.
    EXPECT_LT(DifferingPixels(reference, kept), kWidth * kHeight / 200);
    EXPECT_GT(DistinctColours(kept), 300);
}

TEST_F(SceneRendererTest, CachedLayersFollowTheWorld) {
    BoardWorld w;
    for (int i = 0; i < 3; ++i) Frame(cached_, w);
    const Image before = Frame(cached_, w);
    w.title->text = "LEVEL 8";
    w.cost->text = "20";
    w.world.Step(1.0f / 60.0f);
    const Image changed = Frame(cached_, w);
    EXPECT_GT(DifferingPixels(before, changed), 20) << "the new texts show at once";
    EXPECT_LT(DifferingPixels(Frame(plain_, w), changed), 40);
    // Once it settles, the layer holds the new picture.
    Frame(cached_, w);
    EXPECT_LT(DifferingPixels(Frame(plain_, w), Frame(cached_, w)), 40);
    EXPECT_TRUE(cached_.stats().overlayCached);
}

// Every change that alters what a layer holds must show at once and stay right once the layer
// has been drawn again: changes behind the board, over it and on it.
TEST_F(SceneRendererTest, CachedLayersFollowEveryKindOfChange) {
    struct Change {
        const char* name;
        std::function<void(BoardWorld&)> apply;
    };
    const Change changes[] = {
        {"a slot moves",
         [](BoardWorld& w) {
             w.slots.front()->SetLocalPosition({-4.5f, 0.0f, -1.5f});
         }},
        {"a slot is destroyed", [](BoardWorld& w) { w.world.Destroy(w.slots.back()); }},
        {"a slot is added",
         [](BoardWorld& w) {
             engine::GameObject* slot = w.world.CreateObject("Slot");
             slot->SetLocalPosition({4.5f, 0.0f, 6.0f});
             auto* mr = slot->AddComponent<engine::MeshRenderer>();
             mr->mesh = "slot_plate";
             mr->material = Color({0.85f, 0.88f, 0.95f, 1.0f});
         }},
        {"the sky changes colour",
         [](BoardWorld& w) {
             w.camera->backgroundColor = {0.9f, 0.5f, 0.3f, 1.0f};
         }},
        {"a backdrop canvas appears",
         [](BoardWorld& w) {
             engine::GameObject* back = engine::ui::CreateCanvas(w.world, "Back", -1);
             engine::GameObject* e = engine::ui::CreateElement(w.world, "Glow", back, {0.5f, 0.5f},
                                                               {0, -500}, {600, 300});
             e->AddComponent<engine::Image>()->color = {0.1f, 0.9f, 0.4f, 1.0f};
         }},
        {"the bar is hidden", [](BoardWorld& w) { w.bar->SetActive(false); }},
        {"the bar is recoloured",
         [](BoardWorld& w) {
             w.bar->GetComponent<engine::Image>()->color = {0.9f, 0.2f, 0.5f, 1.0f};
         }},
        {"the bar fades",
         [](BoardWorld& w) { w.bar->AddComponent<engine::CanvasGroup>()->alpha = 0.3f; }},
        {"the bar turns",
         [](BoardWorld& w) {
             w.bar->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
         }},
        {"the bar moves, taking its title and badge",
         [](BoardWorld& w) {
             w.bar->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -400};
         }},
        {"the bar grows", [](BoardWorld& w) { w.bar->SetLocalScale(1.4f); }},
        {"the bar stretches across the canvas",
         [](BoardWorld& w) {
             auto* rt = w.bar->GetComponent<engine::RectTransform>();
             rt->anchorMin = {0.0f, 1.0f};
             rt->anchorMax = {1.0f, 1.0f};
             rt->sizeDelta = {0, 120};
         }},
        {"the badge's image is switched off",
         [](BoardWorld& w) { w.badge->GetComponent<engine::Image>()->SetEnabled(false); }},
        {"the cost text moves",
         [](BoardWorld& w) {
             w.cost->gameObject()->SetLocalPosition({-1.8f, 0.9f, 1.0f});
         }},
        {"a tile is recoloured",
         [](BoardWorld& w) {
             w.stack->child(5)->GetComponent<engine::MeshRenderer>()->material =
                 Color({0.95f, 0.9f, 0.1f, 1.0f});
         }},
        {"the top tile flies off",
         [](BoardWorld& w) {
             w.stack->child(5)->SetLocalPosition({3.0f, 3.0f, 1.0f});
         }},
        {"the stack is hidden", [](BoardWorld& w) { w.stack->SetActive(false); }},
        // Into what the overlay covers: the kept picture must leave room for it there.
        {"the top tile rises under the bar",
         [](BoardWorld& w) {
             w.stack->child(5)->SetLocalPosition({0.0f, 15.0f, 0.0f});
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        BoardWorld w;
        for (int i = 0; i < 3; ++i) Frame(cached_, w);
        ASSERT_TRUE(cached_.stats().backdropCached);
        ASSERT_TRUE(cached_.stats().overlayCached);
        const Image before = Frame(cached_, w);
        change.apply(w);
        w.world.Step(1.0f / 60.0f);
        const Image reference = Frame(plain_, w);
        EXPECT_GT(DifferingPixels(before, reference), 50) << "the change shows";
        // The frame of the change, the one that fills the layer again, and the ones copying it.
        for (int i = 0; i < 4; ++i) {
            EXPECT_LT(DifferingPixels(reference, Frame(cached_, w)), 40) << "frame " << i;
        }
        EXPECT_TRUE(cached_.stats().backdropCached);
        EXPECT_TRUE(cached_.stats().overlayCached);
        EXPECT_TRUE(cached_.stats().overlayKept);
    }
}

TEST_F(SceneRendererTest, DrawingTheSameInstantTwiceGivesTheSamePicture) {
    // A screenshot draws the frame again; effects must not move or grow in between.
    BoardWorld w;
    engine::GameObject* fx = w.world.CreateObject("Burst");
    fx->SetLocalPosition({0.0f, 2.0f, 2.0f});
    auto* effect = fx->AddComponent<engine::ParticleEffect>();
    effect->preset = "clear_burst";
    w.world.Step(1.0f / 60.0f);
    effect->Play();
    for (int i = 0; i < 6; ++i) {
        w.world.Step(1.0f / 60.0f);
        Frame(cached_, w);
    }
    EXPECT_GT(cached_.stats().particles, 0);
    const Image once = Frame(cached_, w);
    const Image again = Frame(cached_, w);
    EXPECT_EQ(DifferingPixels(once, again), 0);
}

TEST_F(SceneRendererTest, PicturesMadeAheadDrawWhatTheRendererMakesItself) {
    // The symbol atlas and the icon glyphs made on a worker while the window opens must draw
    // byte for byte what the renderer makes when it is given none.
    BoardWorld w;
    for (const char* icon : {"lock", "key"}) {
        engine::GameObject* o = w.world.CreateObject(icon);
        o->SetLocalPosition({-1.8f, 0.3f, icon[0] == 'l' ? 1.0f : 5.0f});
        auto* sprite = o->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = icon;
        sprite->size = glm::vec2(1.4f);
    }
    w.world.Step(1.0f / 60.0f);
    const Image itself = Frame(plain_, w);
    SceneRenderer ahead;
    {
        StartupPictures made;
        std::string error;
        ASSERT_TRUE(ahead.Init(&error, &made)) << error;
    }
    ahead.SetLayerCaching(false);
    const Image fromAhead = Frame(ahead, w);
    // Both icons found and drawn, by each.
    EXPECT_EQ(plain_.stats().sprites, 2);
    EXPECT_EQ(ahead.stats().sprites, 2);
    ASSERT_EQ(fromAhead.rgba.size(), itself.rgba.size());
    EXPECT_TRUE(fromAhead.rgba == itself.rgba);
}

// Whether pixel (x, y) of the grid lies in the rectangle, grown to whole pixels.
bool InGrown(const Rect& r, int x, int y) {
    return x >= std::floor(r.x) && x < std::ceil(r.right()) && y >= std::floor(r.y) &&
           y < std::ceil(r.top());
}

// A layer is copied in rectangles that must cover each pixel of the union exactly once (twice
// would blend a translucent pixel twice; a gap loses it); cut along the 3D's zone, the parts kept
// in the base and those blended each frame must still do so between them.
TEST(LayerCoverage, CoversTheUnionEachPixelOnceAndSoDoItsPartsAroundAZone) {
    const glm::ivec2 viewport{40, 30};
    const std::vector<std::vector<Rect>> cases = {
        {},
        {{0, 0, 40, 30}},
        {{5.5f, 4.2f, 10.0f, 6.6f}},
        // Overlapping, nested, touching, reaching past the screen's edges.
        {{2, 2, 20, 10}, {10, 5, 20, 15}, {12, 6, 3, 3}, {30, 5, 5, 5}},
        {{-10, -4, 18, 12}, {35.5f, 25.5f, 20, 20}, {8, 0, 4, 4}},
        // An L and a ring: runs that split and rejoin from band to band.
        {{0, 0, 30, 4},
         {0, 0, 4, 25},
         {10, 10, 20, 2},
         {10, 20, 20, 2},
         {10, 10, 2, 12},
         {28, 10, 2, 12}},
        {{3, 3, 0, 10}, {3, 3, -4, 10}},  // empty ones
    };
    // None, inside one rectangle, across several, over everything.
    const Rect zones[] = {{}, {6, 5, 3, 2}, {8, 3, 15, 14}, {0, 0, 40, 30}};
    auto times = [](const std::vector<Rect>& rects, int x, int y) {
        const glm::vec2 centre(x + 0.5f, y + 0.5f);
        int n = 0;
        for (const Rect& r : rects) n += r.Contains(centre) ? 1 : 0;
        return n;
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        const std::vector<Rect> out = LayerCoverage(cases[c], viewport);
        for (const Rect& r : out) {
            EXPECT_EQ(r.x, std::floor(r.x));
            EXPECT_EQ(r.y, std::floor(r.y));
            EXPECT_GT(r.w, 0.0f);
            EXPECT_GT(r.h, 0.0f);
        }
        int wrong = 0;
        for (int y = 0; y < viewport.y; ++y) {
            for (int x = 0; x < viewport.x; ++x) {
                bool in = false;
                for (const Rect& r : cases[c]) in = in || (r.w > 0 && r.h > 0 && InGrown(r, x, y));
                wrong += times(out, x, y) != (in ? 1 : 0);
            }
        }
        EXPECT_EQ(wrong, 0);
        for (const Rect& zone : zones) {
            std::vector<Rect> inside, outside;
            SplitCoverage(out, zone, &inside, &outside);
            int misplaced = 0;
            for (int y = 0; y < viewport.y; ++y) {
                for (int x = 0; x < viewport.x; ++x) {
                    const int covered = times(out, x, y);
                    const bool inZone = zone.Contains({x + 0.5f, y + 0.5f});
                    misplaced += times(inside, x, y) != (inZone ? covered : 0);
                    misplaced += times(outside, x, y) != (inZone ? 0 : covered);
                }
            }
            EXPECT_EQ(misplaced, 0)
                << "zone " << zone.x << "," << zone.y << " " << zone.w << "x" << zone.h;
        }
    }
}

// A frame loop draws only when Changed says the picture would differ: a still world must say
// no, and every change to what is drawn must say yes at once, including fields changed in place.
TEST_F(SceneRendererTest, ChangedMissesNoChangeToWhatIsDrawn) {
    struct Change {
        const char* name;
        std::function<void(BoardWorld&, glm::ivec2&)> apply;
    };
    const Change changes[] = {
        {"a tile's shared material is recoloured in place",
         [](BoardWorld& w, glm::ivec2&) {
             w.stack->child(0)->GetComponent<engine::MeshRenderer>()->material->color.r = 0.2f;
         }},
        {"a tile moves a little",
         [](BoardWorld& w, glm::ivec2&) {
             w.stack->child(5)->SetLocalPosition({0.0f, 1.6f, 0.0f});
         }},
        {"the stack turns",
         [](BoardWorld& w, glm::ivec2&) {
             w.stack->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
         }},
        {"a face symbol changes",
         [](BoardWorld& w, glm::ivec2&) {
             w.stack->child(5)->child(0)->GetComponent<engine::SpriteRenderer>()->sprite = "face_3";
         }},
        {"the title's text changes", [](BoardWorld& w, glm::ivec2&) { w.title->text = "LEVEL 8"; }},
        {"the cost on the board changes", [](BoardWorld& w, glm::ivec2&) { w.cost->text = "34"; }},
        {"the badge is resized",
         [](BoardWorld& w, glm::ivec2&) {
             w.badge->GetComponent<engine::RectTransform>()->sizeDelta = {90, 90};
         }},
        {"the camera zooms", [](BoardWorld& w, glm::ivec2&) { w.camera->orthographicSize = 9.0f; }},
        {"the badge is recoloured",
         [](BoardWorld& w, glm::ivec2&) {
             w.badge->GetComponent<engine::Image>()->color = {0.2f, 0.8f, 0.2f, 1.0f};
         }},
        {"the title's type grows", [](BoardWorld& w, glm::ivec2&) { w.title->fontSize = 70.0f; }},
        {"a face symbol is tinted",
         [](BoardWorld& w, glm::ivec2&) {
             w.stack->child(5)->child(0)->GetComponent<engine::SpriteRenderer>()->color.g = 0.5f;
         }},
        {"a tile's renderer is switched off",
         [](BoardWorld& w, glm::ivec2&) {
             w.stack->child(1)->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
         }},
        {"a tile is hidden",
         [](BoardWorld& w, glm::ivec2&) { w.stack->child(3)->SetActive(false); }},
        // The walk stops at the first word that differs: the tree's shape changing at its end
        // must still be seen.
        {"the last object of the tree goes",
         [](BoardWorld& w, glm::ivec2&) { w.world.Destroy(w.world.roots().back()); }},
        {"an object with a sprite comes after the rest",
         [](BoardWorld& w, glm::ivec2&) {
             engine::GameObject* o = w.world.CreateObject("Late");
             o->AddComponent<engine::SpriteRenderer>()->sprite = "face_3";
         }},
        {"the window is resized",
         [](BoardWorld&, glm::ivec2& drawable) {
             drawable = {kWidth, kHeight - 40};
         }},
        {"an effect plays",
         [](BoardWorld& w, glm::ivec2&) {
             engine::GameObject* fx = w.world.CreateObject("Burst");
             fx->SetLocalPosition({0.0f, 2.0f, 2.0f});
             auto* effect = fx->AddComponent<engine::ParticleEffect>();
             effect->preset = "clear_burst";
             effect->Play();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        BoardWorld w;
        glm::ivec2 drawable = size_;
        cached_.Draw(w.world, drawable);
        window_->Swap();
        for (int i = 0; i < 5; ++i) {
            w.world.Step(1.0f / 60.0f);
            ASSERT_FALSE(cached_.Changed(w.world, drawable)) << "a still world, frame " << i;
        }
        change.apply(w, drawable);
        w.world.Step(1.0f / 60.0f);
        EXPECT_TRUE(cached_.Changed(w.world, drawable));
    }
}

// Touching the tree and putting it back as it was leaves the picture as drawn; the frames after
// must still see a change to any drawn field.
TEST_F(SceneRendererTest, ChangedStillSeesFieldsAfterTheTreeWasTouchedAndPutBack) {
    BoardWorld w;
    cached_.Draw(w.world, size_);
    window_->Swap();
    w.world.Step(1.0f / 60.0f);
    ASSERT_FALSE(cached_.Changed(w.world, size_));
    engine::GameObject* tile = w.stack->child(2);
    const glm::vec3 at = tile->localPosition();
    tile->SetActive(false);
    tile->SetActive(true);
    tile->SetLocalPosition(at + glm::vec3(1.0f));
    tile->SetLocalPosition(at);
    w.badge->SetAsFirstSibling();
    w.badge->SetAsLastSibling();
    for (int i = 0; i < 3; ++i) {
        w.world.Step(1.0f / 60.0f);
        EXPECT_FALSE(cached_.Changed(w.world, size_)) << "frame " << i;
    }
    tile->GetComponent<engine::MeshRenderer>()->material->color.b = 0.9f;
    w.world.Step(1.0f / 60.0f);
    EXPECT_TRUE(cached_.Changed(w.world, size_));
}

// A world made after the one drawn may count to the same scene revision, and with no camera or
// canvas it shows the same screen; nothing of the old one (gone now) may be read for it.
TEST_F(SceneRendererTest, ChangedOnANewWorldReadsNothingOfTheWorldDrawn) {
    auto build = [](engine::World& world) {
        engine::GameObject* o = world.CreateObject("Face");
        auto* sprite = o->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = "face_star";
        world.Step(1.0f / 60.0f);
        return sprite;
    };
    auto first = std::make_unique<engine::World>();
    build(*first);
    cached_.Draw(*first, size_);
    window_->Swap();
    const uint64_t revision = first->sceneRevision();
    first.reset();
    engine::World second;
    engine::SpriteRenderer* sprite = build(second);
    ASSERT_EQ(second.sceneRevision(), revision) << "built the same way, counted the same";
    sprite->sprite = "face_3";
    EXPECT_TRUE(cached_.Changed(second, size_));
}

TEST_F(SceneRendererTest, ChangedHoldsWhileParticlesFlyAndStopsWhenTheyAreGone) {
    BoardWorld w;
    engine::GameObject* fx = w.world.CreateObject("Burst");
    fx->SetLocalPosition({0.0f, 2.0f, 2.0f});
    auto* effect = fx->AddComponent<engine::ParticleEffect>();
    effect->preset = "clear_burst";
    w.world.Step(1.0f / 60.0f);
    effect->Play();
    w.world.Step(1.0f / 60.0f);
    Frame(cached_, w);
    ASSERT_GT(cached_.stats().particles, 0);
    effect->Stop();
    // Drawn for as long as any particle is in flight, then never again.
    int frames = 0;
    for (; frames < 600 && cached_.Changed(w.world, size_); ++frames) {
        Frame(cached_, w);
        w.world.Step(1.0f / 60.0f);
    }
    EXPECT_LT(frames, 600) << "the burst never ended";
    EXPECT_GT(frames, 1);
    EXPECT_EQ(cached_.stats().particles, 0);
    for (int i = 0; i < 5; ++i) {
        w.world.Step(1.0f / 60.0f);
        EXPECT_FALSE(cached_.Changed(w.world, size_));
    }
}

}  // namespace
}  // namespace tessel::render

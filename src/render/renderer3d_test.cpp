// The 3D pass read back: lighting and culling, batching into instanced calls, the height clip
// of "_StartPoint", face symbols, sprites and where world points land on the canvas.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <random>

#include "render/gl_test_support.h"
#include "render/library.h"
#include "render/procedural_textures.h"
#include "render/renderer3d.h"
#include "render/screenshot.h"

namespace tessel::render {
namespace {

// The 2:3 picture matches the camera's aspect below, so both axes have the same scale: a half
// height of 3 units over 240 rows gives 40 pixels per unit, and x runs from -2 to 2.
constexpr int kW = 160;
constexpr int kH = 240;
const glm::vec4 kBackground{0.0f, 0.0f, 0.0f, 1.0f};

// Each test gets a fresh window, renderer and camera with a frame already begun. It queues its
// meshes, then samples pixels through At, whose first call ends the frame and reads it back; later
// calls sample that same picture. World points become sample positions through Canvas, so the
// tests name places on a mesh rather than pixel numbers.
class Scene3D : public ::testing::Test {
protected:
    void SetUp() override {
        window = testing::OpenTestWindow(sdl::GlApi::Auto, kW, kH, 0);
        ASSERT_TRUE(window);
        std::string error;
        ASSERT_TRUE(renderer.Init(&error)) << error;
        ASSERT_TRUE(meshes.Init());
        ASSERT_TRUE(sprites.Init());
        const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, -0.77f, 0.64f));
        // Standing 30 units back along its own view direction, the camera has the world origin at
        // the middle of the picture, canvas (80, 120).
        camera = LookCamera(-forward * 30.0f, forward, 3.0f, static_cast<float>(kW) / kH);
        // Clearing comes before Begin because it also sets the viewport, and Begin draws into
        // whichever viewport is current.
        ClearFrame({kW, kH}, kBackground);
        renderer.Begin(camera);
    }
    // The first call flushes the queue and keeps the pixels, so everything must be queued before
    // the first At or Picture; a Draw after that does not show up in the kept image. A test that
    // draws several frames calls End and ReadFramebuffer itself.
    const Image& Picture() {
        if (image.empty()) {
            renderer.End();
            image = ReadFramebuffer({kW, kH});
        }
        return image;
    }
    glm::ivec4 At(glm::vec2 canvas) {
        const Image& img = Picture();
        // Clamping keeps a point off the canvas from reading outside the image, but it then
        // reports the nearest edge pixel, so sample points should lie within the picture.
        const int x = std::clamp(static_cast<int>(canvas.x), 0, kW - 1);
        const int y = std::clamp(static_cast<int>(canvas.y), 0, kH - 1);
        // Canvas rows count from the bottom and image rows from the top: canvas y 0 is image row
        // 239, and y 73.9 truncates to 73, which is row 166.
        return glm::ivec4(img.Pixel(x, kH - 1 - y));
    }
    glm::vec2 Canvas(const glm::vec3& world) const {
        return WorldToCanvas(ProjectionMatrix(camera) * ViewMatrix(camera), {kW, kH}, world);
    }
    // The sum of the three channels may reach 5, which leaves room for rounding; alpha is ignored.
    // A drawn surface must therefore be clearly brighter than black to count as drawn.
    static bool IsBackground(glm::ivec4 p) { return p.r + p.g + p.b < 6; }

    // Members are destroyed in reverse order, so the window stays first here: the renderer and the
    // libraries that hold GL objects go before it.
    std::unique_ptr<sdl::Window> window;
    Renderer3D renderer;
    MeshLibrary meshes;
    SpriteLibrary sprites;
    CameraView camera;
    Image image;
};

TEST_F(Scene3D, LitCubeShowsABrightTopAndDarkerFrontAndNothingAround) {
    Material grey;
    grey.color = {0.7f, 0.7f, 0.7f, 1.0f};
    renderer.Draw(*meshes.Find("cube"), glm::mat4(1.0f), grey);
    const glm::ivec4 top = At(Canvas({0.0f, 0.5f, 0.0f}));
    // The face at z = -0.5 is the one turned to the camera, which looks down and towards +z.
    const glm::ivec4 front = At(Canvas({0.0f, 0.0f, -0.5f}));
    EXPECT_FALSE(IsBackground(top));
    EXPECT_FALSE(IsBackground(front));
    EXPECT_GT(top.g, front.g + 20) << "the light comes from above";
    // 1.5 units to the side is 60 pixels from the centre, well past the cube's edge at 20 pixels.
    EXPECT_TRUE(IsBackground(At(Canvas({1.5f, 0.0f, 0.0f}))));
    EXPECT_TRUE(IsBackground(At(Canvas({0.0f, 0.0f, -1.5f}))));
    EXPECT_EQ(renderer.stats().drawCalls, 1);
}

TEST_F(Scene3D, ManyTilesOfOneMeshAndTextureAreOneInstancedCall) {
    const Mesh& tile = *meshes.Find("hexa_tile");
    Material a;
    a.color = {1.0f, 0.3f, 0.3f, 1.0f};
    Material b;
    b.color = {0.3f, 0.3f, 1.0f, 1.0f};
    Decal symbol{&sprites.symbolAtlas(), SymbolAtlasRect(3), 1.0f};
    // Every third tile carries the symbol, so 100 instances have a decal texture and 200 have
    // none. Colour belongs to the instance and not to the batch key, so alternating a and b adds
    // no calls. Without SetStackMesh nothing is merged, and all 300 count.
    for (int i = 0; i < 300; ++i) {
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.25f * i, 0.0f));
        renderer.Draw(tile, m, i % 2 ? a : b, i % 3 == 0 ? symbol : Decal{});
    }
    Picture();
    EXPECT_EQ(renderer.stats().instances, 300);
    EXPECT_EQ(renderer.stats().drawCalls, 2) << "plain tiles and tiles with symbols";
}

TEST_F(Scene3D, TilesRestingOnEachOtherMergeIntoOneInstancePerStack) {
    const Mesh& tile = *meshes.Find("hexa_tile");
    renderer.SetStackMesh(&tile);
    Material m;
    // The 40 stacks stand in cells of their own, 20 tiles each. Just the top tile has a symbol,
    // and neighbouring tiles differ in colour, so merging has to work across colours.
    for (int stack = 0; stack < 40; ++stack) {
        for (int i = 0; i < 20; ++i) {
            m.color = {0.1f * (i % 10), 0.5f, 1.0f - 0.05f * i, 1.0f};
            const glm::vec3 at =
                CellCenter(stack / 8, stack % 8) + glm::vec3(0.0f, kTileHeight * i, 0.0f);
            renderer.Draw(
                tile, glm::translate(glm::mat4(1.0f), at), m,
                i == 19 ? Decal{&sprites.symbolAtlas(), SymbolAtlasRect(stack), 1.0f} : Decal{});
        }
    }
    // Not resting on the stack below: lifted, shifted, turned, or on its own.
    const glm::vec3 base = CellCenter(9, 0);
    renderer.Draw(tile, glm::translate(glm::mat4(1.0f), base), m);
    renderer.Draw(tile, glm::translate(glm::mat4(1.0f), base + glm::vec3(0.0f, 0.6f, 0.0f)), m);
    renderer.Draw(tile, glm::translate(glm::mat4(1.0f), base + glm::vec3(0.3f, 0.85f, 0.0f)), m);
    // This tile shares x and z with the one before it and sits 0.25 higher, so its turn is what
    // keeps the two from counting as a stack.
    renderer.Draw(tile,
                  glm::rotate(glm::translate(glm::mat4(1.0f), base + glm::vec3(0.3f, 1.1f, 0.0f)),
                              1.0f, glm::vec3(1.0f, 0.0f, 0.0f)),
                  m);
    Picture();
    EXPECT_EQ(renderer.stats().mergedTiles, 800);
    // 800 tiles become 40 stretched instances, and the four strays stay single.
    EXPECT_EQ(renderer.stats().instances, 40 + 4);
    EXPECT_LE(renderer.stats().drawCalls, 2);
}

class StackLook : public ::testing::TestWithParam<int> {};

// A merged stack must look like the same tiles drawn one by one.
TEST_P(StackLook, MergedStackLooksLikeItsTiles) {
    const int height = GetParam();
    // Each picture gets its own window and renderer, so nothing carries over from the unmerged run
    // to the merged one. The window is the first local for the same reason as in the fixture: it
    // is destroyed last.
    auto draw = [height](bool merge) {
        auto window = testing::OpenTestWindow(sdl::GlApi::Auto, kW, kH, 0);
        Renderer3D renderer;
        MeshLibrary meshes;
        std::string error;
        // An ASSERT would not compile here, since it returns without a value and this lambda
        // returns an Image.
        EXPECT_TRUE(renderer.Init(&error) && meshes.Init()) << error;
        const Mesh& tile = *meshes.Find("hexa_tile");
        if (merge) renderer.SetStackMesh(&tile);
        const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, -0.77f, 0.64f));
        ClearFrame({kW, kH}, kBackground);
        renderer.Begin(LookCamera(glm::vec3(0.0f, 1.0f, 0.0f) - forward * 30.0f, forward, 2.5f,
                                  static_cast<float>(kW) / kH));
        // Three colours in turn make neighbouring tiles differ, so a band at the wrong height or
        // in the wrong order changes pixels.
        const glm::vec4 colours[] = {
            {0.9f, 0.3f, 0.3f, 1.0f}, {0.3f, 0.8f, 0.4f, 1.0f}, {0.3f, 0.5f, 0.95f, 1.0f}};
        for (int i = 0; i < height; ++i) {
            Material m;
            m.color = colours[i % 3];
            renderer.Draw(
                tile, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, kTileHeight * i, 0.0f)), m);
        }
        renderer.End();
        return ReadFramebuffer({kW, kH});
    };
    const Image single = draw(false);
    const Image merged = draw(true);
    int covered = 0, differing = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const glm::ivec4 a(single.Pixel(x, y)), b(merged.Pixel(x, y));
            // Coverage is counted on the unmerged picture, while differences are counted
            // everywhere, so a merged stack that paints outside the tiles' outline is caught too.
            if (a.r + a.g + a.b > 6) ++covered;
            const glm::ivec4 d = glm::abs(a - b);
            // A pixel differs when one of its colour channels is off by more than 40 of 255, which
            // lets small shading differences at bevels and band edges pass.
            if (std::max({d.r, d.g, d.b}) > 40) ++differing;
        }
    }
    // Guards the ratio below: two empty pictures would otherwise agree. With 3000 covered pixels,
    // fewer than 60 may differ.
    ASSERT_GT(covered, 1000);
    EXPECT_LT(differing, covered / 50) << "of " << covered << " covered pixels";
}

INSTANTIATE_TEST_SUITE_P(Heights, StackLook, ::testing::Values(2, 5, 12));

TEST_F(Scene3D, StartPointHidesEverythingAboveItsHeight) {
    Material clipped;
    clipped.color = {0.8f, 0.8f, 0.8f, 1.0f};
    clipped.SetFloat(kStartPoint, 1.0f);
    const glm::mat4 tall = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 4.0f, 1.0f));
    renderer.Draw(*meshes.Find("cube"), tall, clipped);  // y from -2 to 2, drawn up to 1
    EXPECT_FALSE(IsBackground(At(Canvas({0.0f, 0.0f, -0.5f}))));
    EXPECT_FALSE(IsBackground(At(Canvas({0.0f, 0.8f, -0.5f}))));
    // The line of sight through this point drops to about y = 0.1 by the back wall at z = 0.5,
    // below the cut. The pixel stays black because that wall's inner side is culled, so this check
    // depends on culling as well as on the clip.
    EXPECT_TRUE(IsBackground(At(Canvas({0.0f, 1.3f, -0.5f}))));
    EXPECT_TRUE(IsBackground(At(Canvas({0.0f, 1.9f, -0.5f}))));
}

TEST_F(Scene3D, StartPointOffDrawsTheWholeMesh) {
    Material full;
    full.color = {0.8f, 0.8f, 0.8f, 1.0f};
    // Set and then cleared, so that a removed value has to mean no clip at all, rather than the
    // old height or a height of zero.
    full.SetFloat(kStartPoint, 1.0f);
    full.ClearFloat(kStartPoint);
    renderer.Draw(*meshes.Find("cube"), glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 4.0f, 1.0f)),
                  full);
    EXPECT_FALSE(IsBackground(At(Canvas({0.0f, 1.9f, -0.5f}))));
}

TEST_F(Scene3D, FaceSymbolChangesTheTopOfATileOnly) {
    const Mesh& tile = *meshes.Find("hexa_tile");
    Material red;
    red.color = {0.9f, 0.2f, 0.2f, 1.0f};
    const glm::mat4 left = glm::translate(glm::mat4(1.0f), glm::vec3(-1.1f, 0.0f, 0.0f));
    const glm::mat4 right = glm::translate(glm::mat4(1.0f), glm::vec3(1.1f, 0.0f, 0.0f));
    renderer.Draw(tile, left, red);
    renderer.Draw(tile, right, red, {&sprites.symbolAtlas(), SymbolAtlasRect(0), 1.0f});
    // The circle symbol covers the middle of the top face; a dark red tile gets a light symbol.
    const glm::ivec4 plainTop = At(Canvas({-1.1f, 0.25f, 0.0f}));
    const glm::ivec4 symbolTop = At(Canvas({1.1f, 0.25f, 0.0f}));
    // Green is compared because the tile has little of it (0.2), so a light symbol raises it
    // strongly.
    EXPECT_GT(symbolTop.g, plainTop.g + 80);
    const glm::ivec4 plainSide = At(Canvas({-1.1f, 0.12f, -0.86f}));
    const glm::ivec4 symbolSide = At(Canvas({1.1f, 0.12f, -0.86f}));
    // The tiles differ only in x and in the decal, so their front sides should be lit alike; the 3
    // allows for rounding.
    EXPECT_NEAR(symbolSide.r, plainSide.r, 3);
    EXPECT_NEAR(symbolSide.g, plainSide.g, 3);
}

// A picture made on first use: nothing is made before, it is made once, whatever was bound stays
// bound, and it draws exactly as the same picture made at once.
TEST_F(Scene3D, APictureMadeOnFirstUseDrawsAsOneMadeAtOnce) {
    int made = 0;
    Texture later;
    ASSERT_TRUE(later.CreateLater([&made] {
        ++made;
        return MakeSymbolAtlas();
    }));
    EXPECT_TRUE(later.valid());
    EXPECT_EQ(made, 0);
    const Texture& atOnce = sprites.symbolAtlas();
    atOnce.Bind(0);
    // Asking for the id is what makes the picture. The binding is read back afterwards because
    // creating a texture has to bind it, and the caller's own binding must survive that.
    const unsigned id = later.id();
    EXPECT_EQ(made, 1);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), atOnce.id());
    EXPECT_EQ(later.width(), atOnce.width());
    EXPECT_EQ(later.id(), id);
    EXPECT_EQ(made, 1);

    const Mesh& tile = *meshes.Find("hexa_tile");
    Material red;
    red.color = {0.9f, 0.2f, 0.2f, 1.0f};
    renderer.Draw(tile, glm::mat4(1.0f), red, {&atOnce, SymbolAtlasRect(0), 1.0f});
    renderer.End();
    const Image first = ReadFramebuffer({kW, kH});
    ClearFrame({kW, kH}, kBackground);
    renderer.Begin(camera);
    renderer.Draw(tile, glm::mat4(1.0f), red, {&later, SymbolAtlasRect(0), 1.0f});
    const glm::ivec4 symbolTop = At(Canvas({0.0f, 0.25f, 0.0f}));
    EXPECT_GT(symbolTop.g, 120);
    // The fixture's image is still empty here, as the first frame was read directly, so At above
    // ended the second frame. Mesh, place and colour are the same in both, so the bytes must match
    // exactly.
    EXPECT_TRUE(Picture().rgba == first.rgba);
    EXPECT_EQ(made, 1);
}

TEST_F(Scene3D, SpriteLiesOnTopOfAFaceWithoutFighting) {
    Material grey;
    grey.color = {0.5f, 0.5f, 0.5f, 1.0f};
    renderer.Draw(*meshes.Find("hexa_tile"), glm::mat4(1.0f), grey);
    const Sprite* circle = sprites.Find("symbol_circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(sprites.Find("symbol_0")->uvRect, circle->uvRect);
    EXPECT_EQ(sprites.Find("nothing"), nullptr);
    // The sprite lies in the very plane of the tile's top face, so without the pull towards the
    // eye the two would compete in the depth test.
    const glm::mat4 onTop = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.25f, 0.0f));
    renderer.DrawSprite(*circle->texture, circle->uvRect, onTop, {1.0f, 0.0f, 0.0f, 1.0f},
                        glm::vec2(2.0f));
    const glm::ivec4 centre = At(Canvas({0.0f, 0.25f, 0.0f}));
    EXPECT_GT(centre.r, centre.g + 60) << centre.r << "," << centre.g;
    // Outside the circle the grey top shows through the sprite's transparent corners.
    const glm::ivec4 rim = At(Canvas({0.0f, 0.25f, 0.72f}));
    EXPECT_NEAR(rim.r, rim.g, 6);
    EXPECT_FALSE(IsBackground(rim));
}

TEST_F(Scene3D, WorldToCanvasFindsWhatWasDrawnThere) {
    Material white;
    renderer.Draw(
        *meshes.Find("cube"),
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 2.0f)), glm::vec3(0.3f)),
        white);
    const Image& img = Picture();
    glm::dvec2 sum(0.0);
    int n = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (!IsBackground(glm::ivec4(img.Pixel(x, y)))) {
                // Pixel centres in canvas coordinates: image row 0 has its centre at y = 239.5. A
                // cube seen in parallel projection has an outline symmetric about its centre, so
                // the mean of the covered pixels should be where the centre lands, about (120,
                // 181.5).
                sum += glm::dvec2(x + 0.5, kH - y - 0.5);
                ++n;
            }
        }
    }
    ASSERT_GT(n, 10);
    const glm::vec2 expected = Canvas({1.0f, 0.0f, 2.0f});
    EXPECT_NEAR(sum.x / n, expected.x, 2.0);
    EXPECT_NEAR(sum.y / n, expected.y, 2.0);
    EXPECT_FLOAT_EQ(CanvasPixelsPerUnit(camera, {kW, kH}), kH / 6.0f);
}

// What the scene renderer leaves alone on screen follows from these bounds: every pixel drawn
// must lie inside, or the kept picture would cover part of a mesh.
TEST_F(Scene3D, ScreenBoundsHoldEveryPixelDrawnAndLittleMore) {
    const Mesh& tile = *meshes.Find("hexa_tile");
    const Mesh& cube = *meshes.Find("cube");
    const Sprite* circle = sprites.Find("symbol_circle");
    ASSERT_NE(circle, nullptr);
    Material colour;
    colour.color = {0.9f, 0.6f, 0.3f, 1.0f};
    // A fixed seed repeats the same twelve scenes on every run, so a failing turn can be
    // reproduced by the number in its trace.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int turn = 0; turn < 12; ++turn) {
        SCOPED_TRACE(turn);
        ClearFrame({kW, kH}, kBackground);
        renderer.Begin(camera);
        // Begin ends tracking, so it has to be asked for again each turn, before the first Draw.
        renderer.TrackScreenBounds();
        // A stack standing straight (merged into one stretched instance), a tile and a cube
        // turned and scaled any way, and a flat picture.
        const glm::vec3 base(u(rng) * 1.5f, 0.0f, u(rng) * 1.5f);
        renderer.SetStackMesh(&tile);
        for (int i = 0; i < 6; ++i) {
            renderer.Draw(tile, glm::translate(glm::mat4(1.0f), base + glm::vec3(0, 0.25f * i, 0)),
                          colour);
        }
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {u(rng) * 2.0f, u(rng), u(rng) * 2.0f});
        // The axis has a fixed y of 1 before it is normalised, so it cannot have zero length.
        m = glm::rotate(m, u(rng) * 3.0f, glm::normalize(glm::vec3(u(rng), 1.0f, u(rng))));
        renderer.Draw(turn % 2 ? tile : cube, glm::scale(m, glm::vec3(0.4f + 0.3f * (u(rng) + 1))),
                      colour);
        const glm::mat4 flat = glm::translate(glm::mat4(1.0f), {u(rng) * 2.0f, 0.5f, u(rng)});
        renderer.DrawSprite(*circle->texture, circle->uvRect, flat, {1, 1, 1, 1}, glm::vec2(1.2f));
        glm::vec2 lo, hi;
        // The bounds come from what is queued, so they are ready before End draws anything, which
        // is how the scene renderer uses them.
        ASSERT_TRUE(renderer.ScreenBounds({kW, kH}, &lo, &hi));
        renderer.End();
        const Image img = ReadFramebuffer({kW, kH});
        // Starts inside out, so the first drawn pixel sets both corners and a hi of -1 afterwards
        // means nothing was drawn.
        glm::ivec2 drawnLo(kW, kH), drawnHi(-1);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (IsBackground(glm::ivec4(img.Pixel(x, y)))) continue;
                const glm::ivec2 p(x, kH - 1 - y);
                drawnLo = glm::min(drawnLo, p);
                drawnHi = glm::max(drawnHi, p);
            }
        }
        ASSERT_GE(drawnHi.x, 0) << "something was drawn";
        // A pixel is drawn when its centre is covered.
        EXPECT_LE(lo.x, drawnLo.x + 0.5f);
        EXPECT_LE(lo.y, drawnLo.y + 0.5f);
        EXPECT_GE(hi.x, drawnHi.x + 0.5f);
        EXPECT_GE(hi.y, drawnHi.y + 0.5f);
        // A box around boxes, not the whole screen.
        EXPECT_LT(
            (hi.x - lo.x) * (hi.y - lo.y),
            2.0f * static_cast<float>((drawnHi.x - drawnLo.x + 1) * (drawnHi.y - drawnLo.y + 1)));
    }
    renderer.Begin(camera);
    glm::vec2 lo, hi;
    EXPECT_FALSE(renderer.ScreenBounds({kW, kH}, &lo, &hi)) << "not tracked unless asked";
    renderer.TrackScreenBounds();
    EXPECT_FALSE(renderer.ScreenBounds({kW, kH}, &lo, &hi)) << "nothing queued";
}

}  // namespace
}  // namespace tessel::render

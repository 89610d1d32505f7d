// Draws a board of lit hexagon stacks with face symbols, a tray, particles and a UI layer into a
// hidden window, saves a screenshot, reads it back and checks that the picture has content
// where each part should be.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "render/gl_test_support.h"
#include "render/mesh.h"
#include "render/particles.h"
#include "render/procedural_textures.h"
#include "render/renderer3d.h"
#include "render/screenshot.h"
#include "render/text.h"
#include "render/ui_renderer.h"

namespace tessel::render {
namespace {

// The index of a colour also picks its face symbol: DrawFrame passes the same number to
// SymbolAtlasRect, so these eight colours use the first eight symbols of the atlas.
const glm::vec4 kPalette[] = {
    {0.95f, 0.33f, 0.36f, 1.0f},  // red
    {1.00f, 0.62f, 0.22f, 1.0f},  // orange
    {1.00f, 0.85f, 0.28f, 1.0f},  // yellow
    {0.42f, 0.80f, 0.36f, 1.0f},  // green
    {0.22f, 0.76f, 0.78f, 1.0f},  // teal
    {0.28f, 0.55f, 0.96f, 1.0f},  // blue
    {0.64f, 0.42f, 0.92f, 1.0f},  // purple
    {0.98f, 0.52f, 0.76f, 1.0f},  // pink
};

// Owns the GL objects one picture needs. Members are destroyed in reverse order, so the UI goes
// before the text system it was given. A Scene has to be declared after its window, so that its GL
// objects are deleted while the context still exists.
struct Scene {
    Renderer3D renderer;
    ParticleRenderer particles;
    TextSystem text;
    UiRenderer ui;
    Mesh tile;
    Mesh slot;
    Mesh shadow;
    Texture symbols;
    Texture glow;
    ParticleSystem effects{42};

    // Needs a current GL context. The chain stops at the first part that fails, leaving its
    // message in error, and the text system comes before the UI because the UI takes a pointer to
    // it.
    bool Init(std::string* error) {
        if (!renderer.Init(error) || !particles.Init(error) || !text.Init(error) ||
            !ui.Init(&text, error)) {
            return false;
        }
        tile.Upload(MakeHexTile());
        slot.Upload(MakeSlotPlate());
        shadow.Upload(MakeDragPlane(2.6f, 2.6f));
        symbols.Create(MakeSymbolAtlas());
        glow.Create(MakeGlowImage(64));
        // Setting the environment variable to anything keeps tiles as separate instances, which
        // lets the merged and unmerged pictures be compared. The renderer keeps the address of
        // tile, so the Scene must not be moved afterwards.
        if (!std::getenv("TESSEL_NO_STACK_MERGE")) renderer.SetStackMesh(&tile, kTileHeight);
        return true;
    }
};

// Columns -2..2, rows 0..5; heights and colours of the stacks standing on them.
struct StackSpec {
    // Colours run from bottom to top as indices into kPalette; the last entry is the tile that
    // gets a symbol.
    int row, col;
    std::vector<int> colors;
};

// The heights cover the cases of stack merging: a single tile at (5, 0) that stays an ordinary
// instance, runs of equal colours, and a stack of eight in which each tile has its own colour.
const std::vector<StackSpec> kStacks = {
    {0, -2, {0, 0, 1}},
    {1, -1, {2, 2, 2, 3}},
    {2, 0, {5, 5, 4, 4, 4}},
    {3, 1, {6, 7}},
    {4, 2, {3, 3, 3, 3}},
    {1, 1, {1, 1, 0, 0, 0, 0}},
    {3, -2, {7, 7, 7}},
    {4, -1, {4, 5}},
    {5, 0, {2}},
    {0, 2, {6, 6, 6, 5}},
    {2, -1, {0, 1, 2, 3, 4, 5, 6, 7}},
};

// Paints back to front: clear, UI backdrop, 3D board, particles, then the UI on top. It does not
// swap, so the caller can still read the finished picture from the framebuffer.
void DrawFrame(Scene& s, glm::ivec2 size) {
    ClearFrame(size, {0.13f, 0.16f, 0.30f, 1.0f});
    const glm::vec2 px(size);

    const float aspect = px.x / px.y;
    const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, -0.77f, 0.64f));
    const glm::vec3 target(0.0f, 0.0f, 4.1f);
    // Stands 40 units back from the target along the view direction. With an orthographic view
    // that distance changes depth but not size; the 10.8 is half the visible height, so 21.6 world
    // units fill the window from bottom to top.
    CameraView camera = LookCamera(target - forward * 40.0f, forward, 10.8f, aspect);
    // Built from the same camera the renderer gets in Begin, so UI shapes placed through
    // WorldToCanvas line up with the 3D board.
    const glm::mat4 viewProj = ProjectionMatrix(camera) * ViewMatrix(camera);

    // Backdrop: a gradient with a few soft bubbles, a board tray and a tray shelf, all on the
    // canvas behind the 3D pass.
    s.ui.Begin(size);
    s.ui.FillGradient({0, 0, px.x, px.y}, {0.20f, 0.26f, 0.55f, 1.0f}, {0.45f, 0.70f, 0.95f, 1.0f});
    const glm::vec3 bubbles[] = {{0.15f, 0.78f, 90.0f},
                                 {0.85f, 0.62f, 120.0f},
                                 {0.25f, 0.30f, 70.0f},
                                 {0.80f, 0.18f, 100.0f}};
    // x and y are fractions of the canvas and z is a radius in pixels. A square of side 2 * radius
    // whose corners are rounded by that radius comes out as a circle.
    for (const glm::vec3& b : bubbles) {
        RoundedRectStyle bubble;
        bubble.color = {1.0f, 1.0f, 1.0f, 0.07f};
        bubble.radius = b.z;
        s.ui.RoundedRect({b.x * px.x - b.z, b.y * px.y - b.z, 2 * b.z, 2 * b.z}, bubble);
    }
    // Projects two opposite corners of the board, pushed out beyond the outer cell centres, into
    // canvas pixels. Canvas y grows upwards, so the high corner minus the low one gives a positive
    // size.
    const glm::vec2 boardLow =
        WorldToCanvas(viewProj, size, CellCenter(0, -2) + glm::vec3(-1.4f, 0, -1.6f));
    const glm::vec2 boardHigh =
        WorldToCanvas(viewProj, size, CellCenter(5, 2) + glm::vec3(1.4f, 0, 2.6f));
    RoundedRectStyle well;
    well.color = {0.16f, 0.22f, 0.50f, 0.55f};
    well.radius = 36.0f;
    well.borderWidth = 4.0f;
    well.borderColor = {1.0f, 1.0f, 1.0f, 0.35f};
    well.shadowColor = {0.05f, 0.05f, 0.2f, 0.35f};
    well.shadowSoftness = 14.0f;
    s.ui.RoundedRect({boardLow.x, boardLow.y, boardHigh.x - boardLow.x, boardHigh.y - boardLow.y},
                     well);
    const glm::vec2 shelfLow = WorldToCanvas(viewProj, size, {-5.0f, 0.0f, -5.4f});
    const glm::vec2 shelfHigh = WorldToCanvas(viewProj, size, {5.0f, 0.0f, -2.9f});
    // Reuses the style of the board well, so border and shadow carry over and just the fill and
    // the radius change.
    well.color = {1.0f, 1.0f, 1.0f, 0.18f};
    well.radius = 28.0f;
    s.ui.RoundedRect({shelfLow.x, shelfLow.y, shelfHigh.x - shelfLow.x, shelfHigh.y - shelfLow.y},
                     well);
    s.ui.End();

    s.renderer.Begin(camera);

    Material slotMat;
    slotMat.color = {0.70f, 0.78f, 0.98f, 1.0f};
    slotMat.SetFloat(kGlossiness, 0.1f);
    // Copied from slotMat to keep the gloss. Colour travels with the instance and is not part of
    // the batch key, so locked and open slots still share one draw call.
    Material lockedMat = slotMat;
    lockedMat.color = {0.36f, 0.40f, 0.58f, 1.0f};
    Material shadowMat;
    shadowMat.color = {0.05f, 0.05f, 0.2f, 0.45f};
    // The glow is white with a fading alpha, so the dark material colour turns it into a soft
    // blob. Alpha blending sends it to the renderer's sorted list, which is drawn after the opaque
    // slots and tiles.
    shadowMat.texture = &s.glow;
    shadowMat.blend = BlendMode::Alpha;

    for (int col = -2; col <= 2; ++col) {
        for (int row = 0; row < 6; ++row) {
            const bool locked = row == 5 && col == 2;
            s.renderer.Draw(s.slot, glm::translate(glm::mat4(1.0f), CellCenter(row, col)),
                            locked ? lockedMat : slotMat);
        }
    }
    for (const StackSpec& st : kStacks) {
        const glm::vec3 base = CellCenter(st.row, st.col);
        s.renderer.Draw(s.shadow,
                        glm::translate(glm::mat4(1.0f), base + glm::vec3(0.0f, 0.085f, 0.0f)),
                        shadowMat);
        for (size_t i = 0; i < st.colors.size(); ++i) {
            const int c = st.colors[i];
            Material m;
            m.color = kPalette[c];
            m.SetFloat(kGlossiness, 0.35f);
            Decal d;
            // Just the topmost tile carries a symbol. That fits MergeStacks, which takes the decal
            // of a merged stack from its top tile and ignores those below.
            if (i + 1 == st.colors.size()) {
                d.texture = &s.symbols;
                d.uvRect = SymbolAtlasRect(c);
                d.opacity = 0.9f;
            }
            // Tiles are spaced by exactly kTileHeight. MergeStacks joins neighbours when the gap
            // is within 0.001 of that height, so a looser spacing here would leave the tiles as
            // separate instances.
            const glm::vec3 at =
                base + glm::vec3(0.0f, 0.08f + kTileHeight * static_cast<float>(i), 0.0f);
            s.renderer.Draw(s.tile, glm::translate(glm::mat4(1.0f), at), m, d);
        }
    }
    // The tray: three stacks below the board.
    const std::vector<std::vector<int>> tray = {{5, 5, 6}, {0, 0}, {3, 2, 2, 2}};
    for (int t = 0; t < 3; ++t) {
        // The three bases stand at x = -3.2, 0 and 3.2, and z = -4.3 lies between the shelf's
        // edges at -5.4 and -2.9.
        const glm::vec3 base(-3.2f + 3.2f * static_cast<float>(t), 0.0f, -4.3f);
        s.renderer.Draw(s.shadow, glm::translate(glm::mat4(1.0f), base + glm::vec3(0, 0.01f, 0)),
                        shadowMat);
        for (size_t i = 0; i < tray[t].size(); ++i) {
            const int c = tray[t][i];
            Material m;
            m.color = kPalette[c];
            m.SetFloat(kGlossiness, 0.35f);
            Decal d;
            if (i + 1 == tray[t].size()) {
                d.texture = &s.symbols;
                d.uvRect = SymbolAtlasRect(c);
                d.opacity = 0.9f;
            }
            s.renderer.Draw(
                s.tile,
                glm::translate(glm::mat4(1.0f),
                               base + glm::vec3(0.0f, kTileHeight * static_cast<float>(i), 0.0f)),
                m, d);
        }
    }
    // Draw has merely queued work so far; the board reaches the framebuffer here. It has to happen
    // before the particles and the second UI pass, which belong on top.
    s.renderer.End();

    // Bursts in the green of the stack at (4, 2). The burst is advanced twice, 0.17 in total, and
    // the trail 0.05, so both are caught in mid-flight.
    s.effects.Play(ParticleEffect::ClearBurst, CellCenter(4, 2) + glm::vec3(0, 1.2f, 0),
                   kPalette[3]);
    s.effects.Update(0.12f);
    s.effects.Trail({-3.0f, 3.0f, 9.0f}, {-1.0f, 3.0f, 11.0f}, {1.0f, 0.9f, 0.4f, 1.0f});
    s.effects.Update(0.05f);
    s.particles.Draw(s.effects, camera, s.renderer.viewProjection());

    s.ui.Begin(size);
    const float w = px.x;
    const float h = px.y;
    // Top bar: level, coins and lives.
    PanelStyle bar;
    bar.color = {0.30f, 0.42f, 0.86f, 1.0f};
    bar.borderColor = {0.14f, 0.20f, 0.50f, 1.0f};
    bar.radius = 22.0f;
    // The canvas origin is at the bottom left, so the bar spans h - 100 to h - 16. In the saved
    // picture, counted from the top, that is rows 16 to 100, where the screenshot test looks for
    // white text.
    s.ui.Panel({16, h - 100, w - 32, 84}, bar);
    TextStyle title;
    title.size = 34;
    title.outline = 3;
    title.outlineColor = {0.12f, 0.16f, 0.42f, 1.0f};
    title.shadowOffset = {0, -3};
    s.ui.Text("Level 12", {16, h - 96, w - 32, 76}, title);

    RoundedRectStyle chip;
    chip.color = {0.10f, 0.14f, 0.36f, 0.75f};
    chip.radius = 20.0f;
    s.ui.RoundedRect({30, h - 80, 128, 42}, chip);
    s.ui.RoundedRect({w - 158, h - 80, 128, 42}, chip);
    TextStyle chipText;
    chipText.size = 24;
    chipText.align = HAlign::Left;
    TextStyle coin = chipText;
    coin.color = {1.0f, 0.83f, 0.25f, 1.0f};
    coin.face = FontFace::Icons;
    coin.size = 26;
    s.ui.Text("\uf1c0", {40, h - 80, 30, 42}, coin);
    s.ui.Text("1,250", {74, h - 80, 80, 42}, chipText);
    // Copies the coin style for its icon face, size and left alignment and changes just the
    // colour.
    TextStyle heart = coin;
    heart.color = {1.0f, 0.36f, 0.45f, 1.0f};
    s.ui.Text("\uf004", {w - 148, h - 80, 30, 42}, heart);
    s.ui.Text("5  Full", {w - 112, h - 80, 80, 42}, chipText);

    // Goal progress.
    RoundedRectStyle track;
    track.color = {0.08f, 0.10f, 0.25f, 0.8f};
    track.radius = 14.0f;
    track.borderWidth = 3.0f;
    track.borderColor = {1.0f, 1.0f, 1.0f, 0.9f};
    const Rect goal{70, h - 150, w - 140, 30};
    s.ui.RoundedRect(goal, track);
    ImageFill fill;
    fill.method = FillMethod::Horizontal;
    // Matches the label drawn over it: 124 / 200 = 0.62. The fill is inset by 5 pixels, which
    // keeps it clear of the 3-pixel border.
    fill.amount = 0.62f;
    s.ui.Image(s.ui.whiteTexture(), goal.Inset(5), {0.45f, 0.90f, 0.40f, 1.0f}, {0, 0, 1, 1}, fill,
               10.0f);
    TextStyle small;
    small.size = 20;
    small.outline = 2;
    small.outlineColor = {0.05f, 0.2f, 0.05f, 1.0f};
    s.ui.Text("124 / 200", goal, small);

    // Booster buttons with a radial cooldown on the last one.
    const char* icons[] = {"\uf0e3", "\uf0ec", "\uf074"};
    const char* labels[] = {"Hammer", "Swap", "Shuffle"};
    for (int i = 0; i < 3; ++i) {
        // Centres the 120-pixel buttons at 20%, 50% and 80% of the width. On a canvas 1000 wide
        // the first is centred at 200 and starts at 140.
        const float bx = w * (0.2f + 0.3f * static_cast<float>(i)) - 60.0f;
        PanelStyle button;
        button.color = i == 0 ? glm::vec4(1.0f, 0.70f, 0.25f, 1.0f)
                              : (i == 1 ? glm::vec4(0.45f, 0.80f, 0.35f, 1.0f)
                                        : glm::vec4(0.62f, 0.45f, 0.95f, 1.0f));
        // Darkens red, green and blue to 45% but leaves alpha at 1; scaling the whole vec4 would
        // make the border see-through.
        button.borderColor = glm::vec4(glm::vec3(button.color) * 0.45f, 1.0f);
        button.radius = 26.0f;
        const Rect r{bx, 40, 120, 120};
        s.ui.Panel(r, button);
        TextStyle icon;
        icon.face = FontFace::Icons;
        icon.size = 50;
        icon.outline = 3;
        icon.outlineColor = button.borderColor;
        s.ui.Text(icons[i], {r.x, r.y + 38, r.w, 70}, icon);
        TextStyle label;
        label.size = 20;
        label.outline = 2;
        label.outlineColor = button.borderColor;
        s.ui.Text(labels[i], {r.x, r.y + 14, r.w, 30}, label);
        RoundedRectStyle badge;
        badge.color = {0.95f, 0.25f, 0.30f, 1.0f};
        badge.radius = 16.0f;
        badge.borderWidth = 3.0f;
        badge.borderColor = {1, 1, 1, 1};
        // A 38-pixel badge that starts 30 left of the button's right edge and 26 below its top
        // sticks out by 8 and 12 pixels.
        const Rect b{r.right() - 30, r.top() - 26, 38, 38};
        s.ui.RoundedRect(b, badge);
        TextStyle count;
        count.size = 20;
        s.ui.Text(std::to_string(i + 1), b, count);
        if (i == 2) {
            ImageFill radial;
            radial.method = FillMethod::Radial360;
            radial.origin = FillOrigin::Top;
            radial.amount = 0.35f;
            s.ui.Image(s.ui.whiteTexture(), r.Inset(6), {0.0f, 0.0f, 0.1f, 0.35f}, {0, 0, 1, 1},
                       radial, 22.0f);
        }
    }
    TextStyle hint;
    hint.face = FontFace::Regular;
    hint.size = 22;
    hint.color = {1.0f, 1.0f, 1.0f, 0.92f};
    hint.shadowOffset = {0, -2};
    s.ui.Text("\uf005 Clear ten of a kind", {20, h - 200, w - 40, 40}, hint);
    // Board labels drawn where their world point lands: the padlock on the locked slot.
    TextStyle lock;
    lock.face = FontFace::Icons;
    lock.size = 30;
    lock.color = {1.0f, 0.86f, 0.35f, 1.0f};
    lock.outline = 2;
    lock.outlineColor = {0.25f, 0.2f, 0.1f, 1.0f};
    // Goes through the frame's own viewProj, so the padlock follows the slot at any window size;
    // the 60-pixel box is centred on the projected point.
    const glm::vec2 lockAt =
        WorldToCanvas(viewProj, size, CellCenter(5, 2) + glm::vec3(0, 0.1f, 0));
    s.ui.Text("\uf023", {lockAt.x - 30, lockAt.y - 30, 60, 60}, lock);
    s.ui.End();
}

// Packs red, green and blue into one integer and counts the different values, ignoring alpha. The
// right and bottom limits are exclusive, and the caller must keep the rectangle inside the
// picture.
int CountDistinctColours(const Image& img, int x0, int y0, int x1, int y1) {
    std::set<uint32_t> colours;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = img.At(x, y);
            colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
                           p[2]);
        }
    }
    return static_cast<int>(colours.size());
}

TEST(RenderScreenshot, BoardTrayAndUiComeOutInTheSavedPicture) {
    auto window = testing::OpenTestWindow();
    ASSERT_TRUE(window);
    Scene scene;
    std::string error;
    ASSERT_TRUE(scene.Init(&error)) << error;
    const glm::ivec2 size = window->drawableSize();
    DrawFrame(scene, size);

    // Four batches are expected: slots, merged stacks, the lone tile and the shadows. Without
    // merging there are four as well, since tiles then split into those with and without a symbol.
    // Particles and UI are not in these statistics.
    EXPECT_LE(scene.renderer.stats().drawCalls, 4) << "tiles, slots and shadows must batch";
    // The process id keeps test processes running at the same time from overwriting each other's
    // picture.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tessel-render-" + std::to_string(getpid()) + ".png");
    // Must come before Swap, because the back buffer's contents are undefined once it has been
    // presented.
    ASSERT_TRUE(SaveScreenshot(size, path.string(), &error)) << error;
    if (const char* keep = std::getenv("TESSEL_SCREENSHOT")) {
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    }
    window->Swap();

    const Image img = LoadImageFile(path.string(), &error);
    // Removed before the checks, so a failing one leaves no temporary file behind.
    std::filesystem::remove(path);
    ASSERT_FALSE(img.empty()) << error;
    ASSERT_EQ(img.width, size.x);
    ASSERT_EQ(img.height, size.y);

    // A cleared or flatly filled frame has a handful of colours; the gradient, lighting and
    // smoothed edges together must give more than 2000.
    EXPECT_GT(CountDistinctColours(img, 0, 0, img.width, img.height), 2000);
    // Board area (middle of the screen): lit tiles of many colours and shades.
    EXPECT_GT(CountDistinctColours(img, img.width / 6, img.height / 4, img.width * 5 / 6,
                                   img.height * 5 / 8),
              400);
    // The top bar's text: white glyph pixels on the blue bar.
    int white = 0;
    for (int y = 20; y < 90; ++y) {
        for (int x = img.width / 3; x < img.width * 2 / 3; ++x) {
            const glm::u8vec4 p = img.Pixel(x, y);
            if (p.r > 235 && p.g > 235 && p.b > 235) ++white;
        }
    }
    EXPECT_GT(white, 150);
    // A tile's top face is not one flat colour: its symbol and lighting vary across it.
    EXPECT_GT(CountDistinctColours(img, img.width / 2 - 30, img.height / 2 - 30, img.width / 2 + 30,
                                   img.height / 2 + 30),
              20);
}

// Draws the scene in its own window and context and returns the last frame, or an empty image if
// the window cannot be opened. Window and scene are new on each call, so GL state cannot leak from
// one picture into the next.
Image DrawInFreshWindow(sdl::GlApi api, int frames) {
    auto window = testing::OpenTestWindow(api, 270, 480, 0);
    if (!window) return {};
    Scene scene;
    std::string error;
    EXPECT_TRUE(scene.Init(&error)) << error;
    const glm::ivec2 size = window->drawableSize();
    Image last;
    for (int i = 0; i < frames; ++i) {
        // Starts the effects afresh with the argument Scene itself uses. Otherwise particles from
        // earlier frames would live on, and the third frame would differ from the first for
        // reasons unrelated to GL state.
        scene.effects = ParticleSystem(42);
        DrawFrame(scene, size);
        last = ReadFramebuffer(size);
        window->Swap();
    }
    return last;
}

// Counts colour and alpha bytes that are more than 3 steps apart, so small rounding differences
// between contexts do not count. Both images must have the same size, because b is read with a's
// indices.
int DifferingBytes(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        if (std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 3) ++n;
    }
    return n;
}

// A later frame must not inherit state the first one left behind (depth writes, scissor,
// blending), and ES must draw what desktop GL draws.
TEST(RenderScreenshot, RepeatedFramesAndBothContextsGiveTheSamePicture) {
    const Image once = DrawInFreshWindow(sdl::GlApi::Core33, 1);
    const Image thrice = DrawInFreshWindow(sdl::GlApi::Core33, 3);
    const Image es = DrawInFreshWindow(sdl::GlApi::Es30, 2);
    ASSERT_FALSE(once.empty());
    // These size checks stop the test before DifferingBytes could index past a shorter picture,
    // and they also catch a later window that failed to open.
    ASSERT_EQ(once.rgba.size(), thrice.rgba.size());
    ASSERT_EQ(once.rgba.size(), es.rgba.size());
    // A 270 x 480 picture has 518,400 bytes, so the limits allow about 0.02% to differ between
    // frames and 0.4% between the two kinds of context.
    EXPECT_LT(DifferingBytes(once, thrice), 100);
    EXPECT_LT(DifferingBytes(once, es), 2000);
}

}  // namespace
}  // namespace tessel::render

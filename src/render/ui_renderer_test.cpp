// The UI canvas, read back pixel by pixel: placement in bottom-left pixel space, rounded
// corners and borders, fills, clipping, group alpha and text.
#include <gtest/gtest.h>

#include "render/gl_test_support.h"
#include "render/renderer3d.h"
#include "render/screenshot.h"
#include "render/ui_renderer.h"

namespace tessel::render {
namespace {

constexpr int kSize = 200;
const glm::vec4 kBackground{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// A frame is already open when a test body starts, so a test only draws and then asks for pixels.
// The first At call ends that frame and keeps the picture; later drawing is not seen unless the
// test clears image and begins a new frame itself.
class UiCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        window = testing::OpenTestWindow(sdl::GlApi::Auto, kSize, kSize, 0);
        ASSERT_TRUE(window);
        std::string error;
        ASSERT_TRUE(text.Init(&error)) << error;
        ASSERT_TRUE(ui.Init(&text, &error)) << error;
        ClearFrame({kSize, kSize}, kBackground);
        ui.Begin({kSize, kSize});
    }

    // Pixel at (x, y) in canvas space: origin bottom-left.
    glm::ivec4 At(int x, int y) {
        // An empty image marks a frame not read back yet. End has to run before the read so that
        // quads still waiting in the vertex batch reach the framebuffer.
        if (image.empty()) {
            ui.End();
            image = ReadFramebuffer({kSize, kSize});
        }
        // The picture's rows run from the top, so canvas y = 0 is row 199 and y = 199 is row 0.
        return glm::ivec4(image.Pixel(x, kSize - 1 - y));
    }
    bool Is(int x, int y, glm::ivec4 rgb, int tolerance = 3) {
        const glm::ivec4 p = At(x, y);
        return std::abs(p.r - rgb.r) <= tolerance && std::abs(p.g - rgb.g) <= tolerance &&
               std::abs(p.b - rgb.b) <= tolerance;
    }

    // Members are destroyed in reverse order: the canvas goes before the text system it points to,
    // and both go while the window still exists.
    std::unique_ptr<sdl::Window> window;
    TextSystem text;
    UiRenderer ui;
    Image image;
};

const glm::ivec4 kRedPx{255, 0, 0, 255};
const glm::ivec4 kBluePx{0, 0, 255, 255};
const glm::ivec4 kBlackPx{0, 0, 0, 255};

TEST_F(UiCanvas, RectanglesLandInPixelSpaceFromTheBottomLeft) {
    // Covers columns 10 to 39 and rows 20 to 59. The probes sit on both sides of each edge, so a
    // shift of one pixel fails.
    ui.FillRect({10, 20, 30, 40}, kRed);
    EXPECT_TRUE(Is(10, 20, kRedPx));
    EXPECT_TRUE(Is(39, 59, kRedPx));
    EXPECT_TRUE(Is(9, 20, kBlackPx));
    EXPECT_TRUE(Is(40, 20, kBlackPx));
    EXPECT_TRUE(Is(10, 19, kBlackPx));
    EXPECT_TRUE(Is(10, 60, kBlackPx));
}

TEST_F(UiCanvas, GradientRunsFromBottomToTop) {
    // The centre of row 2 is 2.5 / 200 of the way up, so a straight ramp gives about 252 red and 3
    // blue there, well within the limits.
    ui.FillGradient({0, 0, 200, 200}, kRed, kBlue);
    EXPECT_GT(At(100, 2).r, 240);
    EXPECT_LT(At(100, 2).b, 15);
    EXPECT_GT(At(100, 197).b, 240);
    EXPECT_LT(At(100, 197).r, 15);
}

TEST_F(UiCanvas, RoundedRectCutsCornersAndDrawsItsBorderInside) {
    RoundedRectStyle s;
    s.color = kRed;
    s.radius = 30.0f;
    s.borderWidth = 6.0f;
    s.borderColor = kBlue;
    // The box spans 20 to 180, so the 6 pixel border takes 20 to 26 and 174 to 180. The lower left
    // arc is centred at (50, 50); the centre of pixel (21, 21) is about 40 away, beyond the radius
    // of 30, so the background shows.
    ui.RoundedRect({20, 20, 160, 160}, s);
    EXPECT_TRUE(Is(100, 100, kRedPx));   // body
    EXPECT_TRUE(Is(100, 22, kBluePx));   // bottom border
    EXPECT_TRUE(Is(177, 100, kBluePx));  // right border
    EXPECT_TRUE(Is(21, 21, kBlackPx));   // the corner is cut away
    EXPECT_TRUE(Is(178, 178, kBlackPx));
    EXPECT_TRUE(Is(100, 190, kBlackPx));  // outside
}

TEST_F(UiCanvas, ShadowIsSoftAndOffset) {
    RoundedRectStyle s;
    s.color = kRed;
    s.radius = 10.0f;
    s.shadowColor = {1.0f, 1.0f, 1.0f, 1.0f};
    s.shadowOffset = {0.0f, -20.0f};
    s.shadowSoftness = 6.0f;
    // The box covers y 60 to 140 and its shadow, moved down 20, covers 40 to 120. Row 50 is 10
    // inside the shadow, row 37 is about 3 below its edge where a softness of 6 still blurs, and
    // row 25 is past the blur.
    ui.RoundedRect({50, 60, 100, 80}, s);
    EXPECT_TRUE(Is(100, 100, kRedPx));
    EXPECT_GT(At(100, 50).g, 200);                           // well inside the shadow below the box
    EXPECT_TRUE(At(100, 37).g > 10 && At(100, 37).g < 245);  // its blurred edge
    EXPECT_TRUE(Is(100, 25, kBlackPx));
}

struct FillCase {
    const char* name;
    ImageFill fill;
    std::vector<glm::ivec2> filled;
    std::vector<glm::ivec2> empty;
};

TEST_F(UiCanvas, FillAmountsCutImagesHorizontallyVerticallyAndRadially) {
    // Each case draws into its own 80 x 80 square centred at (40, 40) + offset.
    const std::vector<FillCase> cases = {
        {"horizontal from left",
         {FillMethod::Horizontal, FillOrigin::Left, 0.25f, true},
         {{5, 40}, {15, 40}},
         {{25, 40}, {75, 40}}},
        {"horizontal from right",
         {FillMethod::Horizontal, FillOrigin::Right, 0.5f, true},
         {{75, 40}, {45, 40}},
         {{35, 40}, {5, 40}}},
        {"vertical from bottom",
         {FillMethod::Vertical, FillOrigin::Bottom, 0.75f, true},
         {{40, 5}, {40, 55}},
         {{40, 65}, {40, 75}}},
        {"vertical from top",
         {FillMethod::Vertical, FillOrigin::Top, 0.5f, true},
         {{40, 75}, {40, 45}},
         {{40, 35}, {40, 5}}},
        // A quarter from the top going clockwise covers the upper right.
        {"radial top clockwise",
         {FillMethod::Radial360, FillOrigin::Top, 0.25f, true},
         {{60, 60}},
         {{20, 60}, {20, 20}, {60, 20}}},
        {"radial top counter-clockwise",
         {FillMethod::Radial360, FillOrigin::Top, 0.25f, false},
         {{20, 60}},
         {{60, 60}, {20, 20}, {60, 20}}},
        {"radial bottom clockwise",
         {FillMethod::Radial360, FillOrigin::Bottom, 0.5f, true},
         {{20, 20}, {20, 60}},
         {{60, 60}, {60, 20}}},
        {"radial right clockwise",
         {FillMethod::Radial360, FillOrigin::Right, 0.75f, true},
         {{60, 20}, {20, 20}, {20, 60}},
         {{60, 60}}},
        {"nothing", {FillMethod::Radial360, FillOrigin::Top, 0.0f, true}, {}, {{60, 60}, {20, 20}}},
    };
    // Each case redraws the same square at the origin on a cleared frame. A 0.25 fill from the
    // left ends at x = 20, between the probes at 15 and 25. Radial probes sit in the middle of the
    // quadrants: 0.75 clockwise from the right takes lower right, lower left and upper left.
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFrame({kSize, kSize}, kBackground);
        // Without this reset At would keep answering from the first case's picture.
        image = {};
        ui.Begin({kSize, kSize});
        ui.Image(ui.whiteTexture(), {0, 0, 80, 80}, kRed, {0, 0, 1, 1}, c.fill);
        for (glm::ivec2 p : c.filled) EXPECT_TRUE(Is(p.x, p.y, kRedPx)) << p.x << "," << p.y;
        for (glm::ivec2 p : c.empty) EXPECT_TRUE(Is(p.x, p.y, kBlackPx)) << p.x << "," << p.y;
    }
}

TEST_F(UiCanvas, ClipRectanglesNestAndPopBack) {
    // The second rectangle reaches beyond the first, so x = 125 would be painted if the inner clip
    // replaced the outer one instead of intersecting with it.
    ui.PushClip({0, 0, 100, 200});
    ui.PushClip({50, 0, 150, 100});
    ui.FillRect({0, 0, 200, 200}, kRed);  // only [50, 100) x [0, 100)
    ui.PopClip();
    ui.FillRect({0, 150, 200, 50}, kBlue);  // only x < 100
    ui.PopClip();
    ui.FillRect({190, 190, 10, 10}, kBlue);  // unclipped again
    EXPECT_TRUE(Is(75, 50, kRedPx));
    EXPECT_TRUE(Is(25, 50, kBlackPx));
    EXPECT_TRUE(Is(125, 50, kBlackPx));
    EXPECT_TRUE(Is(75, 125, kBlackPx));
    EXPECT_TRUE(Is(50, 175, kBluePx));
    EXPECT_TRUE(Is(150, 175, kBlackPx));
    EXPECT_TRUE(Is(195, 195, kBluePx));
}

TEST_F(UiCanvas, GroupAlphaMultipliesAndPops) {
    ui.PushAlpha(0.5f);
    ui.PushAlpha(0.5f);
    ui.FillRect({0, 0, 50, 50}, kRed);
    ui.PopAlpha();
    ui.FillRect({50, 0, 50, 50}, kRed);
    ui.PopAlpha();
    ui.FillRect({100, 0, 50, 50}, kRed);
    // 0.5 x 0.5 x 255 is about 64 over black; after one pop, 0.5 x 255 is about 128.
    EXPECT_NEAR(At(25, 25).r, 64, 3);
    EXPECT_NEAR(At(75, 25).r, 128, 3);
    EXPECT_NEAR(At(125, 25).r, 255, 1);
}

TEST_F(UiCanvas, NineSliceKeepsCornersAtTheirPixelSize) {
    // 4 x 4 picture: a red one-pixel frame around blue.
    Image img(4, 4);
    // Green is not written, so the red and blue expected below depend on a new Image starting with
    // zero there.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool edge = x == 0 || y == 0 || x == 3 || y == 3;
            uint8_t* p = img.At(x, y);
            p[0] = edge ? 255 : 0;
            p[2] = edge ? 0 : 255;
            p[3] = 255;
        }
    }
    Texture tex;
    TextureOptions opts;
    opts.linear = false;
    opts.mipmaps = false;
    ASSERT_TRUE(tex.Create(img, opts));
    // A one pixel border at scale 8 is 8 pixels thick: 20 to 28 at the bottom, 172 to 180 at the
    // right, 112 to 120 at the top. Stretching the whole picture instead would make the bottom
    // edge 25 high and turn (100, 30) red.
    ui.NineSlice(tex, {20, 20, 160, 100}, {1, 1, 1, 1}, glm::vec4(1.0f), 8.0f);
    EXPECT_TRUE(Is(23, 23, kRedPx));    // corner, 8 px
    EXPECT_TRUE(Is(100, 24, kRedPx));   // bottom edge stretched
    EXPECT_TRUE(Is(100, 30, kBluePx));  // centre
    EXPECT_TRUE(Is(175, 100, kRedPx));  // right edge
    EXPECT_TRUE(Is(100, 115, kRedPx));  // top edge
    EXPECT_TRUE(Is(100, 125, kBlackPx));
}

TEST_F(UiCanvas, TextDrawsInsideItsRectangleAlignedAsAsked) {
    TextStyle style;
    style.size = 28;
    style.color = {1, 1, 1, 1};
    style.align = HAlign::Left;
    style.valign = VAlign::Top;
    ui.Text("Hi", {10, 100, 180, 90}, style);
    style.align = HAlign::Right;
    style.valign = VAlign::Bottom;
    ui.Text("Hi", {10, 0, 180, 90}, style);
    ui.End();
    image = ReadFramebuffer({kSize, kSize});
    // Counts bright pixels in a half-open box. The limits of 40 ask only that some text is there,
    // without tying the test to exact glyph shapes.
    auto lit = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += At(x, y).r > 128;
        }
        return n;
    };
    EXPECT_GT(lit(10, 150, 60, 190), 40);  // top-left text
    EXPECT_GT(lit(140, 0, 190, 40), 40);   // bottom-right text
    EXPECT_EQ(lit(60, 40, 140, 150), 0);   // nothing between
    EXPECT_EQ(lit(0, 0, 10, 200), 0);      // nothing left of the rectangles
}

// Glyph pages hold coverage alone; drawn, a single-channel picture must give exactly what the
// same coverage as the alpha of a white picture gives: pixel for pixel, filtered when scaled,
// turned, tinted, cut by a fill and faded.
TEST_F(UiCanvas, ACoveragePictureDrawsAsAWhitePictureWithThatAlpha) {
    constexpr int kTex = 24;
    std::vector<uint8_t> coverage(kTex * kTex);
    std::vector<uint8_t> white(kTex * kTex * 4, 255);
    for (int i = 0; i < kTex * kTex; ++i) {
        const int x = i % kTex, y = i / kTex;
        // Neighbouring texels differ a lot, so a difference in filtering between the two formats
        // shows.
        coverage[static_cast<size_t>(i)] = static_cast<uint8_t>((x * 37 + y * 11 + x * y) % 256);
        // Colour stays at 255 and only alpha carries the coverage.
        white[static_cast<size_t>(i) * 4 + 3] = coverage[static_cast<size_t>(i)];
    }
    TextureOptions opts;
    opts.mipmaps = false;
    Texture r8;
    Texture rgba;
    ASSERT_TRUE(r8.Create(kTex, kTex, TextureFormat::R8, coverage.data(), opts));
    ASSERT_TRUE(rgba.Create(kTex, kTex, TextureFormat::Rgba8, white.data(), opts));
    // One frame covers a one-to-one copy, a scaled cut-out of fractional size, a turn, a faded
    // radial fill with rounded corners, and a nine-slice. The background is not black, so a wrong
    // colour under partial alpha shows too.
    auto draw = [this](const Texture& t) {
        ClearFrame({kSize, kSize}, {0.2f, 0.3f, 0.4f, 1.0f});
        ui.Begin({kSize, kSize});
        ui.Image(t, {10, 10, 24, 24}, {1.0f, 0.8f, 0.3f, 1.0f});
        ui.Image(t, {40, 10, 77.5f, 51.3f}, {0.3f, 1.0f, 0.6f, 0.9f}, {0.1f, 0.2f, 0.7f, 0.6f});
        ui.PushRotation(0.6f, {150, 60});
        ui.Image(t, {120, 30, 60, 60});
        ui.PopRotation();
        ui.PushAlpha(0.5f);
        ui.Image(t, {10, 120, 70, 70}, glm::vec4(1.0f), {0, 0, 1, 1},
                 {FillMethod::Radial360, FillOrigin::Top, 0.6f, true}, 9.0f);
        ui.PopAlpha();
        ui.NineSlice(t, {100, 110, 90, 80}, {6, 6, 6, 6}, {0.9f, 0.4f, 0.9f, 1.0f}, 1.5f);
        ui.End();
        return ReadFramebuffer({kSize, kSize});
    };
    const Image fromCoverage = draw(r8);
    const Image fromWhite = draw(rgba);
    // Compared without tolerance: both frames use the same shapes and sizes, so only the texture
    // format differs.
    EXPECT_TRUE(fromCoverage.rgba == fromWhite.rgba);
    // And the picture shows: not all one colour.
    EXPECT_NE(fromCoverage.Pixel(15, kSize - 15), fromCoverage.Pixel(25, kSize - 25));
}

}  // namespace
}  // namespace tessel::render

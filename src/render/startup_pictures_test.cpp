// The start-up pictures made on a worker are the very ones the main thread would make, handed
// over once each, and never icons of a font the renderer does not use.
#include "render/startup_pictures.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include "render/font_lookup.h"
#include "render/procedural_textures.h"
#include "render/text.h"

namespace tessel::render {
namespace {

// SDL_ttf started on the test's thread for as long as it lives.
struct TtfStarted {
    TtfStarted() { ok = TTF_Init() == 0; }
    ~TtfStarted() {
        if (ok) TTF_Quit();
    }
    bool ok = false;
};

TEST(StartupPictures, MakesTheSymbolAtlasAndIconsTheMainThreadWouldMake) {
    StartupPictures ahead;
    const Image atlas = ahead.TakeSymbolAtlas();
    const std::string font = SystemFontPath(FontFace::Icons);
    const std::vector<Image> icons = ahead.TakeIcons(font);

    const Image wantAtlas = MakeSymbolAtlas();
    ASSERT_FALSE(atlas.empty());
    EXPECT_EQ(atlas.width, wantAtlas.width);
    EXPECT_EQ(atlas.height, wantAtlas.height);
    EXPECT_TRUE(atlas.rgba == wantAtlas.rgba);

    TtfStarted ttf;
    ASSERT_TRUE(ttf.ok) << TTF_GetError();
    ASSERT_EQ(icons.size(), IconGlyphs().size());
    for (size_t i = 0; i < icons.size(); ++i) {
        const Image want = RasterIcon(font, IconGlyphs()[i].codepoint, kIconPixels);
        ASSERT_FALSE(want.empty()) << IconGlyphs()[i].name << " from " << font;
        EXPECT_EQ(icons[i].width, want.width) << IconGlyphs()[i].name;
        EXPECT_TRUE(icons[i].rgba == want.rgba) << IconGlyphs()[i].name;
    }
}

TEST(StartupPictures, HandsEachPictureOverOnce) {
    StartupPictures ahead;
    const std::string font = SystemFontPath(FontFace::Icons);
    EXPECT_FALSE(ahead.TakeSymbolAtlas().empty());
    EXPECT_FALSE(ahead.TakeIcons(font).empty());
    EXPECT_TRUE(ahead.TakeSymbolAtlas().empty());
    EXPECT_TRUE(ahead.TakeIcons(font).empty());
}

TEST(StartupPictures, KeepsIconsOfAnotherFontBack) {
    StartupPictures ahead;
    EXPECT_TRUE(ahead.TakeIcons("/no/such/font.ttf").empty());
    // Still there for the font they were made from.
    EXPECT_EQ(ahead.TakeIcons(SystemFontPath(FontFace::Icons)).size(), IconGlyphs().size());
}

TEST(StartupPictures, AnUntakenWorkerIsWaitedFor) {
    // Destroyed at once: the worker still running must be joined, not left writing freed memory.
    { StartupPictures ahead; }
    StartupPictures again;
    EXPECT_FALSE(again.TakeSymbolAtlas().empty());
}

}  // namespace
}  // namespace tessel::render

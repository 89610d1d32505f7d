// Text layout and the glyph cache.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "render/font_lookup.h"
#include "render/gl_test_support.h"
#include "render/text.h"

namespace tessel::render {
namespace {

// Each case decodes one byte string whole. For "\xC3\xA9" the low bits 0x03 and 0x29 join as 0x03
// << 6 | 0x29 = 0xE9. Broken input never shortens silently: the cut-off "\xE2\x82" gives one
// U+FFFD for each of its two bytes, while the complete but forbidden surrogate gives one for all
// three.
TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // The literal "\xFF" "a" is split because a hex escape takes in every hex digit that follows,
    // and "a" is one.
    const Case cases[] = {
        {"Ab", U"Ab"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xEF\x80\x84", U"\uF004"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xFF"
         "a",
         U"\uFFFDa"},
        {"\xC3", U"\uFFFD"},
        {"\xE2\x82"
         "x",
         U"\uFFFD\uFFFDx"},
        {"\xED\xA0\x80", U"\uFFFD"},  // a lone surrogate
        {"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

// Every test gets its own fixture, so page and font counts start from nothing and no test sees
// glyphs cached by another.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = testing::OpenTestWindow(sdl::GlApi::Auto, 64, 64, 0);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // window or a started text system.
        ASSERT_TRUE(window);
        std::string error;
        ASSERT_TRUE(text.Init(&error)) << error;
    }
    static TextLayoutOptions Options(int size, HAlign align = HAlign::Left, int outline = 0) {
        TextLayoutOptions o;
        o.size = size;
        o.align = align;
        o.outline = outline;
        return o;
    }

    // Declared before the text system, so it is destroyed after it and the window is still there
    // when the atlas textures go.
    std::unique_ptr<sdl::Window> window;
    TextSystem text;
};

// The tolerances leave room for whole-pixel rounding of advances and for kerning between the two
// letters. Stacking lines must not change the width at all, so that comparison is exact.
TEST_F(TextLayoutTest, MeasuredSizeGrowsWithTextLinesAndFontSize) {
    const glm::vec2 one = text.Measure("W", Options(32));
    const glm::vec2 two = text.Measure("WW", Options(32));
    const glm::vec2 lines = text.Measure("W\nW", Options(32));
    const glm::vec2 big = text.Measure("W", Options(64));
    EXPECT_GT(one.x, 0.0f);
    EXPECT_NEAR(two.x, 2.0f * one.x, 2.0f);
    EXPECT_FLOAT_EQ(lines.x, one.x);
    EXPECT_GT(lines.y, 1.8f * one.y);
    EXPECT_NEAR(big.x, 2.0f * one.x, 3.0f);
    // Measuring alone rasterises nothing.
    EXPECT_EQ(text.atlasPageCount(), 0);
    // The empty line between the two newlines counts as a line of its own.
    EXPECT_EQ(text.Layout("W\nW\n\nW", Options(20)).lineCount, 4);
}

// With y up and the block's top at 0, the quads must lie between 0 and -size.y, give or take a
// pixel or two for glyphs that overhang their advance. The newline makes no quad, so the five are
// T, g, y, e, s, and index 2 opens the second line.
TEST_F(TextLayoutTest, QuadsSitInsideTheMeasuredBlockAndLinesGoDown) {
    const TextLayout l = text.Layout("Tg\nyes", Options(30));
    ASSERT_EQ(l.quads.size(), 5u);
    for (const GlyphQuad& q : l.quads) {
        EXPECT_GE(q.min.x, -2.0f);
        EXPECT_LE(q.max.x, l.size.x + 2.0f);
        EXPECT_LE(q.max.y, 1.0f);
        EXPECT_GE(q.min.y, -l.size.y - 1.0f);
        ASSERT_NE(q.texture, nullptr);
    }
    // Second line below the first.
    EXPECT_LT(l.quads[2].max.y, l.quads[0].min.y + 10.0f);
    EXPECT_LT(l.quads[2].min.y, l.quads[0].min.y);
    // "g" hangs below the baseline that "T" sits on.
    EXPECT_LT(l.quads[1].min.y, l.quads[0].min.y - 3.0f);
}

// Left alignment is the yardstick: centring moves the short line by half the spare width and right
// alignment by all of it. In a block 100 wide, a line of 26 would move by 37 and by 74.
TEST_F(TextLayoutTest, AlignmentShiftsShortLinesWithinTheBlock) {
    const std::string s = "wide line\nab";
    const TextLayout left = text.Layout(s, Options(24, HAlign::Left));
    const TextLayout centre = text.Layout(s, Options(24, HAlign::Center));
    const TextLayout right = text.Layout(s, Options(24, HAlign::Right));
    // Counted from the end, so the index holds whether or not the space in the first line makes a
    // quad.
    const size_t a = left.quads.size() - 2;  // first glyph of "ab"
    const float shortWidth = text.Measure("ab", Options(24)).x;
    EXPECT_NEAR(centre.quads[a].min.x - left.quads[a].min.x, (left.size.x - shortWidth) / 2.0f,
                1.0f);
    EXPECT_NEAR(right.quads[a].min.x - left.quads[a].min.x, left.size.x - shortWidth, 0.5f);
    // The widest line defines the block and has no spare width, so alignment leaves it in place.
    EXPECT_FLOAT_EQ(right.quads[0].min.x, left.quads[0].min.x);
}

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesWithinTheWidth) {
    TextLayoutOptions o = Options(24);
    // Measured while wrapWidth is still 0, so the two words stay on one line. The extra pixel lets
    // them fit with room to spare, and the rest of the text then needs two more lines.
    o.wrapWidth = text.Measure("three words", o).x + 1.0f;
    const TextLayout l = text.Layout("three words here and more", o);
    EXPECT_EQ(l.lineCount, 3);
    EXPECT_LE(l.size.x, o.wrapWidth);
    o.wrapWidth = 5.0f;  // a word longer than the width stays whole on its line
    EXPECT_EQ(text.Layout("unbreakable", o).lineCount, 1);
}

// The first text asks for the regular face, the second for the icon face. Equal texture
// coordinates show that both reach one atlas entry and that the icon was not placed twice.
TEST_F(TextLayoutTest, IconCodePointsComeFromTheIconFont) {
    const TextLayout mixed = text.Layout("\uf004 5", Options(32));
    TextLayoutOptions icons = Options(32);
    icons.face = FontFace::Icons;
    const TextLayout icon = text.Layout("\uf004", icons);
    ASSERT_EQ(mixed.quads.size(), 2u);
    ASSERT_EQ(icon.quads.size(), 1u);
    // The very same cached glyph.
    EXPECT_EQ(mixed.quads[0].uvMin, icon.quads[0].uvMin);
    EXPECT_EQ(mixed.quads[0].uvMax, icon.quads[0].uvMax);
    const glm::vec2 heart = mixed.quads[0].max - mixed.quads[0].min;
    EXPECT_GT(heart.x, 20.0f);
    EXPECT_GT(heart.y, 20.0f);
    // All of a line's glyphs share one page, so it draws in one call.
    EXPECT_EQ(mixed.quads[0].texture, mixed.quads[1].texture);
}

// Both layouts are relative to the same block corner, so drawing them at one position centres the
// fill in its outline. An outline of 3 moves each edge out by 3, making a quad about 6 pixels
// wider and taller; the 1-pixel tolerance covers rounding.
TEST_F(TextLayoutTest, OutlineGlyphsSurroundTheFillGlyphs) {
    const TextLayout fill = text.Layout("Hop", Options(40));
    const TextLayout outline = text.Layout("Hop", Options(40, HAlign::Left, 3));
    ASSERT_EQ(fill.quads.size(), outline.quads.size());
    for (size_t i = 0; i < fill.quads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(fill.quads[i].min.x - outline.quads[i].min.x, 3.0f, 1.0f);
        EXPECT_NEAR(outline.quads[i].max.x - fill.quads[i].max.x, 3.0f, 1.0f);
        EXPECT_NEAR(fill.quads[i].min.y - outline.quads[i].min.y, 3.0f, 1.0f);
        EXPECT_NEAR(outline.quads[i].max.y - fill.quads[i].max.y, 3.0f, 1.0f);
    }
}

TEST_F(TextLayoutTest, GlyphsAreCachedAndPagesFillBeforeNewOnesOpen) {
    text.Layout("abc", Options(20));
    const int pages = text.atlasPageCount();
    EXPECT_EQ(pages, 1);
    // Longer text from the same characters at the same size must be served by the cache alone.
    text.Layout("abcabc cab", Options(20));
    EXPECT_EQ(text.atlasPageCount(), pages);
    std::string many;
    for (char32_t c = 0x21; c < 0x7F; ++c) many.push_back(static_cast<char>(c));
    // These code points all take two bytes: 0xE9 becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    // With the 94 ASCII characters the string holds 286, and the check for over 250 quads leaves
    // room for a few that draw nothing.
    for (char32_t c = 0xC0; c < 0x180; ++c) {
        // UTF-8 of Latin-1 supplement and Latin Extended-A.
        many.push_back(static_cast<char>(0xC0 | (c >> 6)));
        many.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    const TextLayout l = text.Layout(many, Options(20));
    EXPECT_GT(l.quads.size(), 250u);
    EXPECT_EQ(text.atlasPageCount(), 1) << "one page holds a few hundred small glyphs";
    std::set<const Texture*> textures;
    // The loop binds to a member of the returned layout, which keeps the whole temporary alive
    // until the loop ends. Collecting the textures shows that the quads really point at different
    // pages.
    for (const GlyphQuad& q : text.Layout(many, Options(300)).quads) textures.insert(q.texture);
    EXPECT_GT(textures.size(), 1u) << "large glyphs spill onto further pages";
}

// A line is often laid out before another that opens a page (a fill and then its outline): the
// first line's glyphs must still name the page they were placed on, alive and unmoved.
TEST_F(TextLayoutTest, ALayoutKeepsItsPagesWhenLaterTextOpensMore) {
    std::string many;
    for (char32_t c = 0x21; c < 0x7F; ++c) many.push_back(static_cast<char>(c));
    const TextLayout first = text.Layout("Level 1", Options(20));
    ASSERT_FALSE(first.quads.empty());
    // Copied out now, since reading them through the quads later is the very thing under test.
    const unsigned firstId = first.quads.front().texture->id();
    const int pageWidth = first.quads.front().texture->width();
    // Each round uses a new size because a repeated one would find its glyphs cached and open no
    // page. The loop tries at most four sizes, 200 to 320, and stops once six pages exist.
    for (int size = 200; size <= 320 && text.atlasPageCount() < 6; size += 40)
        text.Layout(many, Options(size));
    ASSERT_GE(text.atlasPageCount(), 6) << "later text opened pages";
    for (const GlyphQuad& q : first.quads) {
        EXPECT_EQ(q.texture->id(), firstId);
        EXPECT_EQ(q.texture->width(), pageWidth);
    }
}

// The sizes of a face share one open font, set to each size in turn: text laid out with sizes
// and outlines taking turns sits exactly where a text system that only ever saw its own size
// puts it, kerning included.
TEST_F(TextLayoutTest, SizesTakingTurnsOnOneFontLayOutAsEachAlone) {
    struct Turn {
        const char* text;
        int size;
        int outline;
    };
    // Size 20 without an outline returns after other sizes have used the font, so a size left over
    // from an earlier turn would show. The star brings the icon font into the same alternation.
    const Turn turns[] = {{"AVAWAY To", 20, 0},      {"Level 30\nWAVE", 44, 0},
                          {"AVAWAY To", 20, 3},      {"Yo, LT \uf005 9", 31, 0},
                          {"Level 30\nWAVE", 44, 2}, {"AVAWAY To", 20, 0},
                          {"Tw Ty", 13, 0},          {"Yo, LT \uf005 9", 31, 3}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(std::string(t.text) + " at " + std::to_string(t.size));
        const TextLayoutOptions o = Options(t.size, HAlign::Center, t.outline);
        const TextLayout shared = text.Layout(t.text, o);
        // Built anew for every turn, because one that had already laid out another size would no
        // longer be an independent reference.
        TextSystem alone;
        std::string error;
        ASSERT_TRUE(alone.Init(&error)) << error;
        const TextLayout own = alone.Layout(t.text, o);
        // Compared exactly, without tolerance: both systems should do the same arithmetic on the
        // same font metrics.
        EXPECT_EQ(shared.size, own.size);
        EXPECT_EQ(shared.lineCount, own.lineCount);
        ASSERT_EQ(shared.quads.size(), own.quads.size());
        for (size_t i = 0; i < own.quads.size(); ++i) {
            EXPECT_EQ(shared.quads[i].min, own.quads[i].min) << i;
            EXPECT_EQ(shared.quads[i].max, own.quads[i].max) << i;
        }
        EXPECT_EQ(text.Measure(t.text, o), alone.Measure(t.text, o));
    }
    // The text and icon faces, each plain and with outlines 2 and 3.
    EXPECT_EQ(text.openFontCount(), 6);
}

TEST_F(TextLayoutTest, FitSizeShrinksUntilTheTextFits) {
    const TextLayoutOptions o = Options(40);
    const glm::vec2 full = text.Measure("Collect reward", o);
    // The box is high enough that the width alone decides, and 60% of the full width forces a
    // smaller size.
    const int fitted = text.FitSize("Collect reward", o, {full.x * 0.6f, 100.0f}, 10);
    EXPECT_LT(fitted, 40);
    EXPECT_GE(fitted, 10);
    TextLayoutOptions f = o;
    f.size = fitted;
    EXPECT_LE(text.Measure("Collect reward", f).x, full.x * 0.6f);
    // A box that already holds the text gives back the requested size. One that nothing fits gives
    // the minimum, even though the text overflows it.
    EXPECT_EQ(text.FitSize("Collect reward", o, {full.x + 1.0f, 100.0f}, 10), 40);
    EXPECT_EQ(text.FitSize("Collect reward", o, {1.0f, 1.0f}, 12), 12);
}

TEST_F(TextLayoutTest, MissingFontFallsBackToTheSystemFontWithOneError) {
    // Created before the bad path is set, so that it is in place when the error is logged.
    engine::MemoryLogSink log;
    text.SetFontPath(FontFace::Bold, "/no/such/font.ttf");
    TextLayoutOptions o = Options(24);
    o.face = FontFace::Bold;
    EXPECT_GT(text.Measure("Play", o).x, 10.0f);
    EXPECT_EQ(text.fontPath(FontFace::Bold), SystemFontPath(FontFace::Bold));
    // A second size needs the face again. By now its path is the system font's, so the missing
    // file is not reported a second time.
    o.size = 30;
    text.Measure("Play", o);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("/no/such/font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace tessel::render

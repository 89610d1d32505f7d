#include "render/font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "render/text.h"

namespace tessel::render {
namespace {
namespace fs = std::filesystem;

// A fontconfig configuration that holds only the given font files, so a test decides what the
// "system" has.
struct OnlyFonts {
    explicit OnlyFonts(std::initializer_list<const char*> files) : config(FcConfigCreate()) {
        for (const char* f : files) {
            EXPECT_TRUE(FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(f))) << f;
        }
    }
    ~OnlyFonts() { FcConfigDestroy(config); }
    FcConfig* config;
};

TEST(FontLookupTest, EachFaceIsFoundOnlyInAFontThatCanDrawIt) {
    struct Case {
        std::initializer_list<const char*> installed;
        FontFace face;
        const char* expected;  // empty: nothing fits
    };
    const Case cases[] = {
        {{kDefaultRegularFont, kDefaultBoldFont, kDefaultIconFont},
         FontFace::Regular,
         kDefaultRegularFont},
        {{kDefaultRegularFont, kDefaultBoldFont, kDefaultIconFont},
         FontFace::Bold,
         kDefaultBoldFont},
        {{kDefaultRegularFont, kDefaultBoldFont, kDefaultIconFont},
         FontFace::Icons,
         kDefaultIconFont},
        // A closest match without the icon glyphs, or one that is not bold, is no match.
        {{kDefaultRegularFont}, FontFace::Icons, ""},
        {{kDefaultRegularFont}, FontFace::Bold, ""},
        // Text falls back on what there is, as long as it has letters.
        {{kDefaultBoldFont}, FontFace::Regular, kDefaultBoldFont},
        {{}, FontFace::Regular, ""},
    };
    for (const Case& c : cases) {
        OnlyFonts fonts(c.installed);
        EXPECT_EQ(FindFontFile(c.face, fonts.config), c.expected)
            << "face " << static_cast<int>(c.face) << " among " << c.installed.size() << " fonts";
    }
}

TEST(FontLookupTest, TheSystemFontsAreFilesThatExist) {
    for (FontFace f : {FontFace::Regular, FontFace::Bold, FontFace::Icons}) {
        EXPECT_TRUE(fs::is_regular_file(SystemFontPath(f))) << SystemFontPath(f);
    }
    EXPECT_NE(SystemFontPath(FontFace::Regular), SystemFontPath(FontFace::Bold));
}

}  // namespace
}  // namespace tessel::render

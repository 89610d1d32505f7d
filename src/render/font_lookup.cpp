/*
 * Finds a font file path for each font face. In an Emscripten build the paths are fixed constants.
 * Elsewhere fontconfig proposes its closest match, and the path is taken only if that match holds
 * a required glyph and, for bold, enough weight. SystemFontPath loads one configuration, runs
 * FindFontFile on it for the three faces and keeps the answers for the life of the program.
 */
#include "render/font_lookup.h"

#include <array>

#include "render/text.h"

#if defined(__EMSCRIPTEN__)
namespace tessel::render {

// The page packages Debian's font files at the paths Debian uses; there is no fontconfig.
const std::string& SystemFontPath(FontFace face) {
    // The order must follow the values of FontFace, which index this array.
    static const std::array<std::string, 3> paths{kDefaultRegularFont, kDefaultBoldFont,
                                                  kDefaultIconFont};
    return paths[static_cast<int>(face)];
}

}  // namespace tessel::render
#else
#include <fontconfig/fontconfig.h>

namespace tessel::render {

namespace {

struct Wanted {
    const char* pattern;
    FcChar32 glyph;  // a character the face must have
    int minWeight;
    const char* fallback;
};

Wanted WantedFor(FontFace face) {
    switch (face) {
        case FontFace::Bold:
            return {"DejaVu Sans:weight=bold:slant=roman", 'A', FC_WEIGHT_DEMIBOLD,
                    kDefaultBoldFont};
        case FontFace::Icons:
            return {"FontAwesome", 0xF005, 0, kDefaultIconFont};  // U+F005 is the star
        default:
            return {"DejaVu Sans:weight=regular:slant=roman", 'A', 0, kDefaultRegularFont};
    }
}

}  // namespace

std::string FindFontFile(FontFace face, FcConfig* config) {
    if (!config) {
        // A configuration of our own, freed after the look-up: fontconfig's global one would
        // stay allocated until exit.
        FcConfig* system = FcInitLoadConfigAndFonts();
        if (!system) return {};
        // This call passes a loaded configuration, so the recursion is one level deep.
        std::string path = FindFontFile(face, system);
        FcConfigDestroy(system);
        return path;
    }
    const Wanted wanted = WantedFor(face);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(wanted.pattern));
    if (!pattern) return {};
    // Both substitutions come before FcFontMatch, which expects a pattern with the configuration's
    // rules and the defaults filled in.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return {};

    std::string path;
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    int weight = 0;
    // A minimum weight of 0 skips the weight test. For bold, a regular match of weight 80 fails
    // against FC_WEIGHT_DEMIBOLD, 180, and the path stays empty.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
        FcCharSetHasChar(chars, wanted.glyph) &&
        (wanted.minWeight == 0 ||
         (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
          weight >= wanted.minWeight))) {
        // The string belongs to the match, so it is copied before FcPatternDestroy frees it.
        path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
    return path;
}

const std::string& SystemFontPath(FontFace face) {
    // The lambda runs on the first call only, so the returned references stay valid afterwards.
    static const std::array<std::string, 3> paths = [] {
        std::array<std::string, 3> p;
        FcConfig* system = FcInitLoadConfigAndFonts();
        for (FontFace f : {FontFace::Regular, FontFace::Bold, FontFace::Icons}) {
            std::string found = system ? FindFontFile(f, system) : std::string();
            p[static_cast<int>(f)] = found.empty() ? WantedFor(f).fallback : std::move(found);
        }
        if (system) FcConfigDestroy(system);
        return p;
    }();
    return paths[static_cast<int>(face)];
}

}  // namespace tessel::render
#endif

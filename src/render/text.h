#pragma once
// Text through SDL_ttf with a glyph cache: each font, size and outline width keeps its glyphs'
// metrics and places their bitmaps on shared atlas pages (coverage alone, one byte a pixel, 1024 x
// 1024) as new characters appear. Sharing the pages keeps a whole screen of text in one draw call.
// Font Awesome icons (U+F000-U+F2EE) are drawn from the icon font whatever face the text asks for,
// so "\uf005 120" shows a star.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <glm/vec2.hpp>

#include "render/texture.h"

namespace tessel::render {

enum class FontFace { Regular, Bold, Icons };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Where Debian's font packages put the fonts, for systems where fontconfig finds none.
inline constexpr const char* kDefaultRegularFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kDefaultIconFont =
    "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

struct TextLayoutOptions {
    FontFace face = FontFace::Regular;
    int size = 32;    // pixels
    int outline = 0;  // pixels; the glyphs are the outlines, drawn behind the fill
    HAlign align = HAlign::Left;
    float lineSpacing = 1.0f;
    float wrapWidth = 0.0f;  // 0: lines break only at "\n"
};

// One glyph's rectangle in pixels, relative to the top-left of the text block, y up (so lines
// run towards negative y).
struct GlyphQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};  // texture coordinates at `min` and at `max`
    glm::vec2 uvMax{0.0f};
    const Texture* texture = nullptr;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    glm::vec2 size{0.0f};  // the block: widest line by the lines' total height
    int lineCount = 0;
};

std::u32string DecodeUtf8(std::string_view text);

class TextSystem {
public:
    TextSystem();
    ~TextSystem();
    TextSystem(const TextSystem&) = delete;
    TextSystem& operator=(const TextSystem&) = delete;

    // Starts SDL_ttf and checks that the regular face opens.
    bool Init(std::string* error);
    // Fonts already opened for the face are dropped; a path that does not open falls back to
    // the system's font (SystemFontPath) with one logged error.
    void SetFontPath(FontFace face, std::string path);
    const std::string& fontPath(FontFace face) const;

    TextLayout Layout(std::string_view utf8, const TextLayoutOptions& options);
    glm::vec2 Measure(std::string_view utf8, const TextLayoutOptions& options);
    // Largest size in [minSize, options.size] whose block fits `box`, or minSize.
    int FitSize(std::string_view utf8, const TextLayoutOptions& options, glm::vec2 box,
                int minSize);

    int atlasPageCount() const;
    // Fonts held open: one per face and outline, whatever the sizes.
    int openFontCount() const { return static_cast<int>(fonts_.size()); }

    static constexpr int kGlyphPageSize = 1024;

private:
    class GlyphPages;
    class FontAtlas;
    struct SharedFont;
    FontAtlas* Atlas(FontFace face, int size, int outline);
    // The face's open font with this outline, opened at `size` when it is the first.
    SharedFont* Font(FontFace face, int outline, int size);
    TextLayout Build(std::string_view utf8, const TextLayoutOptions& options, bool raster);

    bool ttfStarted_ = false;
    std::string paths_[3];
    std::map<std::tuple<int, int, int>, std::unique_ptr<FontAtlas>> atlases_;
    std::map<std::pair<int, int>, std::unique_ptr<SharedFont>> fonts_;
    std::unique_ptr<GlyphPages> pages_;
};

}  // namespace tessel::render

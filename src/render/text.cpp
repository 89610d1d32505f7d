/*
 * Turns UTF-8 into positioned glyph quads. Build decodes the text, breaks it into lines using
 * advances and kerning from a FontAtlas, and, for Layout but not Measure, rasterises the glyphs
 * and places a quad for each one that has a picture. An atlas exists per face, size and outline;
 * it borrows an open font shared by all sizes and a set of glyph pages shared by all atlases.
 * Because the fonts are shared, their size must be set through At before each use, and atlases
 * must go before the fonts and pages they point to.
 */
#include "render/text.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fmt/core.h>

#include "engine/log.h"
#include "render/font_lookup.h"

namespace tessel::render {

// Malformed input never stops the decoding: each byte that starts no complete sequence becomes one
// U+FFFD and decoding resumes at the next byte.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so E2 followed by A gives U+FFFD and then A instead
            // of losing the letter.
            ++i;
            continue;
        }
        // Surrogates and values past the Unicode range have the right byte pattern but name no
        // character; the whole sequence becomes one U+FFFD.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

// Part of the Unicode private use area; code points in it are taken from the icon font without
// asking the text font, which might carry glyphs of its own there.
constexpr char32_t kIconFirst = 0xF000;
constexpr char32_t kIconLast = 0xF2FF;

bool IsIcon(char32_t cp) {
    return cp >= kIconFirst && cp <= kIconLast;
}

}  // namespace

// Glyphs of every font, size and outline share these pages, so a line mixing bold, outlines
// and icons still draws from one texture.
class TextSystem::GlyphPages {
public:
    explicit GlyphPages(int size) : size_(size) {}

    // False when the bitmap is larger than a page.
    bool Place(int w, int h, const uint8_t* alpha, int* page, int* x, int* y) {
        // The 2 stands for one blank texel on each side.
        if (w + 2 > size_ || h + 2 > size_) return false;
        if (pages_.empty() || !Fits(pages_.back(), w, h)) {
            if (!pages_.empty()) {
                Page& last = pages_.back();
                // Next shelf on the same page before opening a new one.
                if (last.shelfY + last.shelfHeight + 1 + h + 1 <= size_) {
                    // Shelves are rows of glyphs: one at 1 with a tallest glyph of 20 is followed
                    // by one at 22, a texel apart.
                    last.shelfY += last.shelfHeight + 1;
                    last.shelfX = 1;
                    last.shelfHeight = 0;
                }
            }
            // Asked again: if no further shelf could be opened, the page is full. Earlier pages
            // are not revisited, so their leftover space stays unused.
            if (pages_.empty() || !Fits(pages_.back(), w, h)) {
                Page fresh;
                // Coverage alone, one byte a pixel: the canvas draws a single-channel picture
                // as white with that coverage, like any tinted image.
                const std::vector<uint8_t> blank(static_cast<size_t>(size_) * size_, 0);
                TextureOptions opts;
                opts.mipmaps = false;
                fresh.texture.Create(size_, size_, TextureFormat::R8, blank.data(), opts);
                pages_.push_back(std::move(fresh));
            }
        }
        Page& p = pages_.back();
        *page = static_cast<int>(pages_.size()) - 1;
        *x = p.shelfX;
        *y = p.shelfY;
        // The gap of one texel keeps filtering from picking up the neighbouring glyph; shelfHeight
        // grows with the tallest glyph so the next shelf clears them all.
        p.shelfX += w + 1;
        p.shelfHeight = std::max(p.shelfHeight, h);
        p.texture.Update(*x, *y, w, h, alpha);
        return true;
    }

    const Texture* texture(int page) const {
        return page >= 0 && page < static_cast<int>(pages_.size())
                   ? &pages_[static_cast<size_t>(page)].texture
                   : nullptr;
    }
    int size() const { return size_; }
    int count() const { return static_cast<int>(pages_.size()); }

private:
    struct Page {
        Texture texture;
        int shelfX = 1;
        int shelfY = 1;
        int shelfHeight = 0;
    };
    // Tests against shelfY, not shelfHeight, so a glyph taller than its neighbours may still join
    // the last shelf as long as the page has room below.
    bool Fits(const Page& p, int w, int h) const {
        return p.shelfX + w + 1 <= size_ && p.shelfY + h + 1 <= size_;
    }

    int size_;
    // A deque: opening a page never moves the others, so laid-out text keeps its textures.
    std::deque<Page> pages_;
};

// One open font of a face and outline, shared by every size: each open font holds the face's
// tables, so a font per size would hold them over and over. It is set to the size of whichever
// atlas asks of it next.
struct TextSystem::SharedFont {
    TTF_Font* font = nullptr;
    int size = 0;

    // Sizes the font for the caller's next SDL_ttf calls; another atlas may change it afterwards,
    // so the result must not be held. If resizing fails the old size stays on record and the next
    // call tries again.
    TTF_Font* At(int want) {
        if (size != want && TTF_SetFontSize(font, want) == 0) size = want;
        return font;
    }
};

class TextSystem::FontAtlas {
public:
    // Filled in two steps: metrics when first asked for, bitmap placement only when drawn. A page
    // of -1 means there is no picture to draw, as with a space; the advance still counts.
    struct Glyph {
        bool measured = false;
        bool provided = false;
        bool rasterised = false;
        int advance = 0;
        int minx = 0;
        // Placement of the cropped bitmap: left edge from the pen, top edge above the baseline.
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int page = -1;
        int x = 0;
        int y = 0;
    };

    FontAtlas(SharedFont* plain, SharedFont* outlined, int size, int outline, GlyphPages* pages)
        : plain_(plain), outlined_(outlined), size_(size), outline_(outline), pages_(pages) {
        // Metrics come from the plain font even when an outline is drawn, so adding an outline
        // changes neither line breaks nor the measured size.
        TTF_Font* font = plain_->At(size_);
        ascent = TTF_FontAscent(font);
        lineSkip = TTF_FontLineSkip(font);
        height = TTF_FontHeight(font);
    }
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    const Glyph& Get(char32_t cp, bool raster) {
        Glyph& g = glyphs_[cp];
        if (!g.measured) {
            // Set before asking, so a glyph whose metrics fail keeps advance 0 and is not asked
            // for again.
            g.measured = true;
            TTF_Font* font = plain_->At(size_);
            g.provided = TTF_GlyphIsProvided32(font, cp) != 0;
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
                g.advance = advance;
                g.minx = minx;
            }
        }
        if (raster && !g.rasterised) Rasterise(cp, g);
        return g;
    }

    // Kept per pair, so laying out text asks the font again only for pairs it has not seen.
    int Kerning(char32_t prev, char32_t cp) {
        // The previous character in the upper 32 bits keeps AV apart from VA.
        const uint64_t pair = (static_cast<uint64_t>(prev) << 32) | cp;
        auto it = kerning_.find(pair);
        if (it != kerning_.end()) return it->second;
        const int k = TTF_GetFontKerningSizeGlyphs32(plain_->At(size_), prev, cp);
        kerning_.emplace(pair, k);
        return k;
    }

    bool Provides(char32_t cp) { return Get(cp, false).provided; }

    int ascent = 0;
    int lineSkip = 0;
    int height = 0;

private:
    void Rasterise(char32_t cp, Glyph& g) {
        g.rasterised = true;
        TTF_Font* font = (outlined_ ? outlined_ : plain_)->At(size_);
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, cp, white);
        if (!raw) return;
        // In RGBA32 the bytes lie R, G, B, A in memory on any machine, which puts alpha at offset
        // 3 below.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s) return;
        SDL_LockSurface(s);
        const auto* pixels = static_cast<const uint8_t*>(s->pixels);
        // Starts as an inverted box that each covered pixel widens; a blank glyph leaves x1 at -1
        // and is skipped, keeping page -1.
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                if (pixels[y * s->pitch + x * 4 + 3] != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        }
        if (x1 >= x0 && y1 >= y0) {
            g.width = x1 - x0 + 1;
            g.height = y1 - y0 + 1;
            // SDL_ttf puts the pen at -min(0, minx) in the bitmap, the outline one `outline`
            // further right, and the baseline `ascent` (+ outline) rows down.
            g.left = std::min(0, g.minx) - outline_ + x0;
            // With ascent 30, outline 2 and first inked row 12, the top edge is 20 above the
            // baseline.
            g.top = ascent + outline_ - y0;
            std::vector<uint8_t> alpha(static_cast<size_t>(g.width) * g.height);
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    alpha[static_cast<size_t>(y) * g.width + x] =
                        pixels[(y0 + y) * s->pitch + (x0 + x) * 4 + 3];
                }
            }
            Place(g, alpha);
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }

    void Place(Glyph& g, const std::vector<uint8_t>& alpha) {
        // A glyph too big for a page is left undrawn, but its advance still moves the pen.
        if (!pages_->Place(g.width, g.height, alpha.data(), &g.page, &g.x, &g.y)) g.page = -1;
    }

    SharedFont* plain_;
    SharedFont* outlined_;
    int size_;
    int outline_;
    GlyphPages* pages_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, int> kerning_;
};

TextSystem::TextSystem() {
    for (FontFace f : {FontFace::Regular, FontFace::Bold, FontFace::Icons}) {
        paths_[static_cast<int>(f)] = SystemFontPath(f);
    }
}

TextSystem::~TextSystem() {
    // Order matters: atlases point at fonts and pages, and fonts must be closed while SDL_ttf
    // still runs.
    atlases_.clear();
    for (auto& [key, shared] : fonts_) TTF_CloseFont(shared->font);
    fonts_.clear();
    pages_.reset();
    if (ttfStarted_) TTF_Quit();
}

bool TextSystem::Init(std::string* error) {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            if (error) *error = fmt::format("SDL_ttf could not start: {}", TTF_GetError());
            return false;
        }
        ttfStarted_ = true;
    }
    // Opened only to report a bad path early; Font opens the file again when text is first laid
    // out.
    TTF_Font* probe = TTF_OpenFont(paths_[0].c_str(), 16);
    if (!probe) {
        if (error) *error = fmt::format("{}: cannot open font: {}", paths_[0], TTF_GetError());
        return false;
    }
    TTF_CloseFont(probe);
    return true;
}

void TextSystem::SetFontPath(FontFace face, std::string path) {
    paths_[static_cast<int>(face)] = std::move(path);
    // Atlases go first, as they point at the fonts closed below. Dropping them also forgets
    // remembered failures for this face, so the new path gets its try. The glyph pages stay, so
    // layouts made earlier keep valid textures.
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        if (std::get<0>(it->first) == static_cast<int>(face)) {
            it = atlases_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (it->first.first == static_cast<int>(face)) {
            TTF_CloseFont(it->second->font);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
}

const std::string& TextSystem::fontPath(FontFace face) const {
    return paths_[static_cast<int>(face)];
}

TextSystem::FontAtlas* TextSystem::Atlas(FontFace face, int size, int outline) {
    // Clamped before the key is made, so sizes 600 and 512 share one atlas.
    size = std::clamp(size, 1, 512);
    outline = std::clamp(outline, 0, 32);
    const auto key = std::make_tuple(static_cast<int>(face), size, outline);
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return it->second.get();
    if (!ttfStarted_) {
        if (TTF_Init() != 0) return nullptr;
        ttfStarted_ = true;
    }
    SharedFont* plain = Font(face, 0, size);
    if (!plain) {
        // The failure is remembered, so a missing font is not opened again for every text;
        // SetFontPath clears it.
        atlases_[key] = nullptr;
        return nullptr;
    }
    SharedFont* outlined = outline > 0 ? Font(face, outline, size) : nullptr;
    if (!pages_) pages_ = std::make_unique<GlyphPages>(kGlyphPageSize);
    auto atlas = std::make_unique<FontAtlas>(plain, outlined, size, outline, pages_.get());
    FontAtlas* raw = atlas.get();
    atlases_[key] = std::move(atlas);
    return raw;
}

TextSystem::SharedFont* TextSystem::Font(FontFace face, int outline, int size) {
    const auto key = std::make_pair(static_cast<int>(face), outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    std::string& path = paths_[static_cast<int>(face)];
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    // Only the plain font falls back. Atlas opens it before the outlined one, and path is a
    // reference into paths_, so the outlined font then opens from the replacement too.
    if (!font && outline == 0 && path != SystemFontPath(face)) {
        engine::Debug::LogError(fmt::format("{}: cannot open font ({}); using {}", path,
                                            TTF_GetError(), SystemFontPath(face)));
        path = SystemFontPath(face);
        font = TTF_OpenFont(path.c_str(), size);
    }
    if (!font) return nullptr;
    if (outline > 0) TTF_SetFontOutline(font, outline);
    auto shared = std::make_unique<SharedFont>();
    shared->font = font;
    shared->size = size;
    SharedFont* raw = shared.get();
    fonts_[key] = std::move(shared);
    return raw;
}

int TextSystem::atlasPageCount() const {
    return pages_ ? pages_->count() : 0;
}

TextLayout TextSystem::Build(std::string_view utf8, const TextLayoutOptions& o, bool raster) {
    TextLayout layout;
    FontAtlas* main = Atlas(o.face, o.size, o.outline);
    if (!main) return layout;
    FontAtlas* icons = o.face == FontFace::Icons ? main : Atlas(FontFace::Icons, o.size, o.outline);

    auto fontFor = [&](char32_t cp) -> FontAtlas* {
        // The main font wins where both have the character, outside the icon range; one that
        // neither has stays with it too.
        if (icons && (IsIcon(cp) || (!main->Provides(cp) && icons->Provides(cp)))) return icons;
        return main;
    };

    // Break into lines by "\n" and, when asked, by width at spaces.
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<std::u32string> lines;
    std::vector<float> widths;
    std::u32string line;
    float width = 0.0f;
    int lastSpace = -1;
    FontAtlas* prevFont = nullptr;
    char32_t prev = 0;
    auto advanceOf = [&](const std::u32string& s) {
        float w = 0.0f;
        FontAtlas* pf = nullptr;
        char32_t pc = 0;
        for (char32_t c : s) {
            FontAtlas* f = fontFor(c);
            if (pf == f && pc) w += static_cast<float>(f->Kerning(pc, c));
            w += static_cast<float>(f->Get(c, false).advance);
            pf = f;
            pc = c;
        }
        return w;
    };
    auto endLine = [&] {
        lines.push_back(line);
        widths.push_back(width);
        line.clear();
        width = 0.0f;
        lastSpace = -1;
        prevFont = nullptr;
        prev = 0;
    };
    for (char32_t cp : text) {
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            endLine();
            continue;
        }
        if (cp == U'\t') cp = U' ';
        FontAtlas* f = fontFor(cp);
        float add = static_cast<float>(f->Get(cp, false).advance);
        if (prevFont == f && prev) add += static_cast<float>(f->Kerning(prev, cp));
        // A space never causes a break, and a word with no space before it runs past wrapWidth
        // rather than being cut. With advances of 10, no kerning and wrapWidth 45, the d of "ab
        // cd" would reach 50: "ab" ends at 20 and "c" opens the next line, d bringing it to 20.
        if (o.wrapWidth > 0.0f && cp != U' ' && width + add > o.wrapWidth && lastSpace >= 0) {
            std::u32string rest = line.substr(static_cast<size_t>(lastSpace) + 1);
            line.resize(static_cast<size_t>(lastSpace));
            width = advanceOf(line);
            endLine();
            line = rest;
            width = advanceOf(line);
            if (!line.empty()) {
                prev = line.back();
                prevFont = fontFor(prev);
            }
            add = static_cast<float>(f->Get(cp, false).advance);
            if (prevFont == f && prev) add += static_cast<float>(f->Kerning(prev, cp));
        }
        if (cp == U' ') lastSpace = static_cast<int>(line.size());
        line.push_back(cp);
        width += add;
        prevFont = f;
        prev = cp;
    }
    // Closes the last line; an empty text thus has one line and its full height, and lines.size()
    // - 1 below cannot wrap.
    endLine();

    const float lineHeight = static_cast<float>(main->lineSkip) * o.lineSpacing;
    float blockWidth = 0.0f;
    for (float w : widths) blockWidth = std::max(blockWidth, w);
    layout.lineCount = static_cast<int>(lines.size());
    // Three lines with a pitch of 24 and a font height of 20 measure 2 * 24 + 20 = 68 high.
    layout.size = {blockWidth, lineHeight * static_cast<float>(lines.size() - 1) +
                                   static_cast<float>(main->height)};

    if (!raster) return layout;
    for (size_t i = 0; i < lines.size(); ++i) {
        float pen = 0.0f;
        // Rounded down to a whole pixel, so centred glyphs stay on the grid their bitmaps were
        // made for.
        if (o.align == HAlign::Center) pen = std::floor((blockWidth - widths[i]) * 0.5f);
        if (o.align == HAlign::Right) pen = blockWidth - widths[i];
        // y points up from the top of the block, so baselines are negative.
        const float baseline =
            -static_cast<float>(main->ascent) - lineHeight * static_cast<float>(i);
        FontAtlas* pf = nullptr;
        char32_t pc = 0;
        for (char32_t cp : lines[i]) {
            FontAtlas* f = fontFor(cp);
            if (pf == f && pc) pen += static_cast<float>(f->Kerning(pc, cp));
            const auto& g = f->Get(cp, true);
            if (g.page >= 0) {
                GlyphQuad q;
                q.min = {pen + static_cast<float>(g.left),
                         baseline + static_cast<float>(g.top - g.height)};
                q.max =
                    q.min + glm::vec2(static_cast<float>(g.width), static_cast<float>(g.height));
                const float inv = 1.0f / static_cast<float>(pages_->size());
                // Texture rows run top first, so the quad's top edge takes the smaller v.
                q.uvMin = {static_cast<float>(g.x) * inv, static_cast<float>(g.y + g.height) * inv};
                q.uvMax = {static_cast<float>(g.x + g.width) * inv, static_cast<float>(g.y) * inv};
                q.texture = pages_->texture(g.page);
                layout.quads.push_back(q);
            }
            pen += static_cast<float>(g.advance);
            pf = f;
            pc = cp;
        }
    }
    return layout;
}

TextLayout TextSystem::Layout(std::string_view utf8, const TextLayoutOptions& options) {
    return Build(utf8, options, true);
}

glm::vec2 TextSystem::Measure(std::string_view utf8, const TextLayoutOptions& options) {
    return Build(utf8, options, false).size;
}

int TextSystem::FitSize(std::string_view utf8, const TextLayoutOptions& options, glm::vec2 box,
                        int minSize) {
    TextLayoutOptions o = options;
    minSize = std::max(1, std::min(minSize, options.size));
    // Steps shrink with the size: 64, 60, 57, 54, and by 1 below 32. Measuring does not rasterise,
    // so rejected sizes take no room on the glyph pages. minSize is returned unmeasured and may
    // still not fit.
    for (int size = options.size; size > minSize; size -= std::max(1, size / 16)) {
        o.size = size;
        const glm::vec2 m = Measure(utf8, o);
        if (m.x <= box.x && m.y <= box.y) return size;
    }
    return minSize;
}

}  // namespace tessel::render

#pragma once
// Finds the game's fonts through fontconfig, as desktop programs do: DejaVu Sans for text (and its
// bold) and Font Awesome for the icon glyphs, wherever the system keeps them.
#include <string>

struct _FcConfig;

namespace tessel::render {

enum class FontFace;

// The font file fontconfig offers for `face` out of `config` (nullptr: the system's fonts), or
// empty when nothing fits: a text face must hold Latin letters, the bold one must be bold, the
// icon face must hold the icon glyphs. Fontconfig always offers its closest match, so these
// checks keep a stand-in without the glyphs from being taken.
std::string FindFontFile(FontFace face, _FcConfig* config = nullptr);

// FindFontFile on the system's fonts, else the path Debian's font packages use. Looked up once.
const std::string& SystemFontPath(FontFace face);

}  // namespace tessel::render

#pragma once
// The fonts of the UI, found through fontconfig and opened with SDL_ttf once per size. A text is drawn in the
// font of its script: Korean when it holds Hangul, Chinese when it holds Han characters (or kana), DejaVu
// Sans for everything else, so every one of the game's languages shows real glyphs. Process-wide: fonts are
// opened on first use and live for the program.
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/ui/Text.h"

struct _TTF_Font;
struct SDL_Surface;
struct SDL_Color;

namespace gloam {

enum class FontScript { Latin, Chinese, Korean };

struct TextSpec {
    std::string text;
    int pixelSize = 14;  // clamped to 1..512
    FontStyle style = FontStyle::Normal;
    TextAnchor align = TextAnchor::UpperLeft;  // only the horizontal part matters for the rendered lines
    int wrapWidth = 0;                         // pixels; 0 breaks only at "\n"
    bool operator==(const TextSpec&) const = default;
};

class FontLibrary {
  public:
    static FontLibrary& instance();

    // The script a text is drawn in, from the first Hangul or Han/kana code point it contains.
    static FontScript scriptOf(std::string_view utf8);
    // The font file fontconfig picked for a script ("" when none was found).
    std::string fontFile(FontScript script);
    // True when the script's font has a glyph for every code point of the text (spaces and controls aside).
    bool covers(FontScript script, std::string_view utf8);
    // The font a text is drawn with: its script's, or another found font that covers it better.
    _TTF_Font* fontFor(std::string_view utf8, int pixelSize, FontStyle style, FontScript* used = nullptr);
    // Glyphs of this colour on transparency (ARGB8888); null for empty text or when no font can be opened (a
    // warning names the reason once). The caller frees the surface.
    SDL_Surface* render(const TextSpec& request, FontScript* used = nullptr);
    SDL_Surface* render(const TextSpec& request, const SDL_Color& color, FontScript* used = nullptr);

  private:
    FontLibrary();
    struct Face {
        std::string file;
        int index = 0;
        bool looked = false;
    };
    const Face& face(FontScript script);
    _TTF_Font* font(FontScript script, int pixelSize, FontStyle style);
    Face faces_[3];
    std::map<std::tuple<int, int, int>, _TTF_Font*> fonts_;
    bool ttfReady_ = false;
    bool warnedNoFont_ = false;
};

// Decodes UTF-8; malformed bytes read as U+FFFD, so bad data never stops a text from drawing.
template <class Fn>
void forEachCodePoint(std::string_view s, Fn&& fn);
// The same, with each code point's byte offset and byte length in s: fn(codePoint, offset, length).
template <class Fn>
void forEachCodePointSpan(std::string_view s, Fn&& fn);

}  // namespace gloam

#include "engine/ui/FontLibrary.inl"

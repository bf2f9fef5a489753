/*
 * Chooses a font for a string from its code points, keeps opened fonts for reuse and renders the
 * string to an SDL surface. A render goes through fontFor, which tests the script's own font with
 * covers before trying the others. Both get their fonts from font, which takes the file path from
 * face. Search results stay in faces_ and opened fonts in fonts_, failures included, so neither a
 * search nor an opening is repeated for the same key.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace gloam {

namespace {

bool isHangul(unsigned cp) {
    // Precomposed syllables first, then the Jamo blocks, so text stored as separate letters counts
    // as Korean too.
    return (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) ||
           (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xA960 && cp <= 0xA97F) || (cp >= 0xD7B0 && cp <= 0xD7FF);
}

bool isHanOrKana(unsigned cp) {
    // The ranges take in CJK punctuation (from U+3000) and full-width forms (from U+FF00), so a
    // full-width Latin letter also selects the Chinese font.
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Code points no font needs to draw: controls and the replacement of malformed bytes.
bool needsGlyph(unsigned cp) {
    // Space, zero-width space and byte order mark pass as well, so a text of only these is covered
    // by any font that opens.
    return cp > 0x20 && cp != 0x7F && cp != 0xFFFD && !(cp >= 0x80 && cp < 0xA0) && cp != 0x200B &&
           cp != 0xFEFF;
}

// Pattern text for each script: the family we ship with, and a language so fontconfig still finds a font for
// Chinese or Korean if that family is missing.
const char* patternOf(FontScript s) {
    switch (s) {
        case FontScript::Chinese:
            return "WenQuanYi Micro Hei:lang=zh-cn";
        case FontScript::Korean:
            return "WenQuanYi Micro Hei:lang=ko";
        default:
            return "DejaVu Sans:lang=en";
    }
}

int ttfStyle(FontStyle s) {
    switch (s) {
        case FontStyle::Bold:
            return TTF_STYLE_BOLD;
        case FontStyle::Italic:
            return TTF_STYLE_ITALIC;
        case FontStyle::BoldItalic:
            return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
        default:
            return TTF_STYLE_NORMAL;
    }
}

int wrappedAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

}  // namespace

FontLibrary& FontLibrary::instance() {
    // Never destroyed: texts may draw until the very end and SDL_ttf has no defined order at exit.
    static FontLibrary* library = new FontLibrary();
    return *library;
}

FontLibrary::FontLibrary() {
    // SDL_ttf counts its initialisations, so a library that is already running is used without
    // starting it again.
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttfReady_) logError(std::string("text: SDL_ttf could not start: ") + TTF_GetError());
}

FontScript FontLibrary::scriptOf(std::string_view utf8) {
    FontScript s = FontScript::Latin;
    bool decided = false;
    forEachCodePoint(utf8, [&](unsigned cp) {
        // Returning from the callback ends only this call, not the walk, so the flag keeps later
        // characters from changing the answer. "A한中" gives Korean and "中한" gives Chinese.
        if (decided) return;
        if (isHangul(cp)) {
            s = FontScript::Korean;
            decided = true;
        } else if (isHanOrKana(cp)) {
            s = FontScript::Chinese;
            decided = true;
        }
    });
    return s;
}

const FontLibrary::Face& FontLibrary::face(FontScript script) {
    Face& f = faces_[static_cast<int>(script)];
    if (f.looked) return f;
    // Set before the search, so that a failed one is remembered too and leaves an empty file name.
    f.looked = true;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return f;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternOf(script)));
    if (pattern) {
        // Fontconfig expects both substitutions to be applied to the pattern before it is matched.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            // This pointer refers to memory owned by match, so the path is copied into f.file
            // before match is destroyed.
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                f.file = reinterpret_cast<const char*>(file);
            // A font collection holds several faces in one file; the index tells SDL_ttf which one
            // to open.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return f;
}

std::string FontLibrary::fontFile(FontScript script) {
    return face(script).file;
}

_TTF_Font* FontLibrary::font(FontScript script, int pixelSize, FontStyle style) {
    if (!ttfReady_) return nullptr;
    // Clamped before the key is built, so sizes 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    const auto key = std::make_tuple(static_cast<int>(script), pixelSize, static_cast<int>(style));
    // A stored null is a hit as well: a font that failed to open is not tried again.
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const Face& f = face(script);
    TTF_Font* font = nullptr;
    if (!f.file.empty()) font = TTF_OpenFontIndex(f.file.c_str(), pixelSize, f.index);
    if (font) {
        // Style is a property of the open font, so it belongs to the key and each style gets a
        // TTF_Font of its own.
        TTF_SetFontStyle(font, ttfStyle(style));
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    } else if (!warnedNoFont_) {
        // One flag serves all scripts and sizes, so only the first failure is logged.
        warnedNoFont_ = true;
        logWarning(
            "text: no font for pattern \"" + std::string(patternOf(script)) + "\"" +
            (f.file.empty() ? std::string(" (fontconfig found none)") : ": " + std::string(TTF_GetError())));
    }
    fonts_[key] = font;
    return font;
}

bool FontLibrary::covers(FontScript script, std::string_view utf8) {
    // Which glyphs a font holds does not depend on its size, so one fixed size answers for all of
    // them.
    TTF_Font* f = font(script, 16, FontStyle::Normal);
    // Without a font even an empty text counts as not covered.
    if (!f) return false;
    bool all = true;
    forEachCodePoint(utf8, [&](unsigned cp) {
        if (all && needsGlyph(cp) && !TTF_GlyphIsProvided32(f, cp)) all = false;
    });
    return all;
}

_TTF_Font* FontLibrary::fontFor(std::string_view utf8, int pixelSize, FontStyle style, FontScript* used) {
    FontScript script = scriptOf(utf8);
    if (!covers(script, utf8)) {
        // A mixed string (Cyrillic with Hangul, say): take the first font that has every glyph.
        for (FontScript other : {FontScript::Latin, FontScript::Chinese, FontScript::Korean})
            if (other != script && covers(other, utf8)) {
                script = other;
                break;
            }
    }
    // If no font covers the text, script is still the text's own, so some glyphs may be missing
    // but the rest draw. The script is reported even when the font returned below is null.
    if (used) *used = script;
    return font(script, pixelSize, style);
}

SDL_Surface* FontLibrary::render(const TextSpec& request, FontScript* used) {
    return render(request, SDL_Color{255, 255, 255, 255}, used);
}

SDL_Surface* FontLibrary::render(const TextSpec& request, const SDL_Color& color, FontScript* used) {
    if (request.text.empty()) return nullptr;
    TTF_Font* f = fontFor(request.text, request.pixelSize, request.style, used);
    if (!f) return nullptr;
    // The font is shared between texts and keeps the last alignment set, so it must be set before
    // each rendering.
    TTF_SetFontWrappedAlign(f, wrappedAlign(request.align));
    // The caller's alpha is dropped here: glyphs are rendered at full opacity.
    const SDL_Color opaque{color.r, color.g, color.b, 255};
    // A negative width must become 0 before the cast, because -1 would turn into 4294967295.
    return TTF_RenderUTF8_Blended_Wrapped(f, request.text.c_str(), opaque,
                                          static_cast<Uint32>(std::max(0, request.wrapWidth)));
}

}  // namespace gloam

/*
 * Checks text from font choice to screen pixels. Prompts in ten languages go straight through the
 * font library, which picks a font by script and renders a surface whose glyph pixels are counted.
 * A scene with one text node then shows where the glyphs land, and the painter's render counter
 * tells which changes cost a new rendering. The last test draws through a bare painter and
 * compares the frame, pixel for pixel, with the font library's own image blended onto an identical
 * background.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "UiTestKit.h"
#include "engine/render/Display.h"
#include "engine/render/Raster.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"

using namespace gloam;
using namespace gloam::test;

namespace {

// The script is the expected answer twice: from scriptOf on the text alone, and from render
// through its out parameter. Russian expects Latin, because Cyrillic is drawn with the same font.
// The language serves as the label of a failure.
struct Sample {
    const char* language;
    const char* text;
    FontScript script;
};

// The language screen's prompt in each of the ten languages.
const Sample kSamples[] = {
    {"English", "Choose your language", FontScript::Latin},
    {"Dutch", "Kies je taal", FontScript::Latin},
    {"German", "Wähle deine Sprache", FontScript::Latin},
    {"Spanish", "Elige tu idioma", FontScript::Latin},
    {"Italian", "Scegli la tua lingua", FontScript::Latin},
    {"Portuguese", "Escolha o seu idioma", FontScript::Latin},
    {"French", "Choisissez votre langue", FontScript::Latin},
    {"Russian", "Выберите язык", FontScript::Latin},
    {"Chinese", "选择语言", FontScript::Chinese},
    {"Korean", "언어를 선택하세요", FontScript::Korean},
};

// Counts the pixels more than half opaque, so faint antialiased edges do not pass for glyphs. Rows
// are read as 32-bit words, so the surface must have four bytes a pixel.
int inkedPixels(SDL_Surface* s) {
    int n = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may include padding, so the row offset is added to a byte
        // pointer before the cast to pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            n += a > 128;
        }
    }
    SDL_UnlockSurface(s);
    return n;
}

}  // namespace

TEST(UiText, EveryLanguageRendersRealGlyphs) {
    FontLibrary& fonts = FontLibrary::instance();
    EXPECT_NE(fonts.fontFile(FontScript::Latin).find("DejaVuSans"), std::string::npos)
        << fonts.fontFile(FontScript::Latin);
    EXPECT_NE(fonts.fontFile(FontScript::Chinese).find("wqy-microhei"), std::string::npos);
    EXPECT_NE(fonts.fontFile(FontScript::Korean).find("wqy-microhei"), std::string::npos);
    for (const Sample& s : kSamples) {
        EXPECT_EQ(FontLibrary::scriptOf(s.text), s.script) << s.language;
        // Every code point has a glyph in the font it is drawn with: no empty boxes.
        EXPECT_TRUE(fonts.covers(s.script, s.text)) << s.language;
        TextSpec request;
        request.text = s.text;
        request.pixelSize = 24;
        // Starting from Latin makes the later check meaningful for Chinese and Korean: it passes
        // there only if render really writes the script it used.
        FontScript used = FontScript::Latin;
        SDL_Surface* surface = fonts.render(request, &used);
        // ASSERT leaves the whole test here, because the lines below read the surface.
        ASSERT_NE(surface, nullptr) << s.language;
        EXPECT_EQ(used, s.script) << s.language;
        // Wider than the 24-pixel font size, so the image holds more than about one full-width
        // character.
        EXPECT_GT(surface->w, 24) << s.language;
        EXPECT_GT(inkedPixels(surface), 40) << s.language;
        SDL_FreeSurface(surface);
    }
    // The Latin font has no Hangul: a Korean text must not be drawn with it.
    EXPECT_FALSE(fonts.covers(FontScript::Latin, "언어"));
    // Mixed scripts take the font covering all of them; broken UTF-8 still draws.
    FontScript used = FontScript::Latin;
    EXPECT_NE(fonts.fontFor("Язык 언어", 20, FontStyle::Normal, &used), nullptr);
    EXPECT_TRUE(fonts.covers(used, "Язык 언어"));
    TextSpec broken;
    // Two kinds of damage: C3 announces a two-byte character but 28 is a plain bracket, and E2 82
    // is a three-byte character cut off by the end of the string.
    broken.text = "ok \xC3\x28 \xE2\x82";
    SDL_Surface* surface = fonts.render(broken);
    ASSERT_NE(surface, nullptr);
    SDL_FreeSurface(surface);
}

TEST(UiText, DrawsOnScreenAndRendersAgainOnlyWhenTheTextChanges) {
    TestWorld tw;
    // Centred on a 1280 x 720 canvas, the 600 x 100 rectangle covers columns 340 to 939 and rows
    // 310 to 409, the area probed below.
    tw.load(canvasScene({uiNode("Prompt", {rectTransform({0, 0}, {600, 100}),
                                           {{"type", "Text"},
                                            {"text", "Выберите язык"},
                                            {"fontSize", 40},
                                            {"alignment", "MiddleCenter"},
                                            {"color", {1, 1, 0}}}})}));
    tw.step();
    const UiPainter* painter = uiOf(tw).painter();
    ASSERT_NE(painter, nullptr) << "the UI draws into the render system's display";
    Display& display = *tw->system<RenderSystem>()->display();
    // Counts nearly pure yellow pixels, with x1 and y1 excluded. Each call reads the screen anew,
    // so it sees the latest step.
    auto yellowIn = [&](int x0, int y0, int x1, int y1) {
        const auto px = display.readPixels();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = px[static_cast<size_t>(y) * display.width() + x];
                n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60;
            }
        return n;
    };
    EXPECT_GT(yellowIn(340, 310, 940, 410), 300) << "glyphs inside the text's rectangle";
    EXPECT_EQ(yellowIn(0, 0, 1280, 300), 0) << "nothing outside it";
    // The baseline for the counts below. They build on one another, so a change inserted between
    // them shifts all the later numbers.
    const uint64_t renders = painter->textRenders();

    auto* text = tw.find("/Canvas/Prompt")->getComponent<Text>();
    text->crossFadeColor(Color(1, 1, 0, 0), 0.5f, false);
    // Ten steps end well inside the half-second fade. The glyphs are dimmed by then, so fewer
    // pixels pass the yellow thresholds.
    tw.step(10);
    EXPECT_EQ(painter->textRenders(), renders) << "fading the opacity reuses the rendered glyphs";
    EXPECT_LT(yellowIn(340, 310, 940, 410), 300) << "and shows the fade";
    text->color = Color(0, 1, 1);
    // Several steps rather than one: the count must rise by one in total, not once a frame.
    tw.step(3);
    EXPECT_EQ(painter->textRenders(), renders + 1) << "a new colour renders once";
    text->text = "选择语言";
    tw.step();
    EXPECT_EQ(painter->textRenders(), renders + 2);
    text->fontSize = 30;
    tw.step(3);
    EXPECT_EQ(painter->textRenders(), renders + 3);
}

// Texts are kept as their glyphs' coverage and drawn as a shape in the glyphs' colour: that must show what
// blending the rendered image itself shows, opaque, faded and faded almost to nothing, in every script.
TEST(UiText, GlyphsKeptAsCoverageShowTheRenderedImage) {
    const Object owner;
    constexpr int W = 420, H = 90;
    for (const char* text : {"Wähle deine Sprache", "选择语言", "언어를 선택하세요 II ▲"})
        for (const int alpha : {255, 230, 90, 3}) {
            TextSpec request;
            request.text = text;
            request.pixelSize = 34;
            request.align = TextAnchor::UpperLeft;
            // The same colour as the floats given to drawText below: 0.8 * 255 = 204 and 0.2 * 255
            // = 51.
            const SDL_Color c{255, 204, 51, static_cast<Uint8>(alpha)};
            // Both frames start from the same pattern, which varies in all three channels, so a
            // blending error shows against many backgrounds and not just black.
            RasterBuffer drawn(W, H), expected(W, H);
            for (RasterBuffer* b : {&drawn, &expected})
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        const_cast<uint32_t*>(b->raster().row(y))[x] =
                            uint32_t(x * 0x030507 + y * 0x0B0301) & 0xFFFFFFu;

            UiPainter painter;
            painter.begin(drawn.raster());
            // Upper left in a rectangle whose top is 6 pixels below the frame's: the glyphs start at (5, 6).
            painter.drawText(&owner, 0, request, UiRect{{5.0f, 0.0f}, {400.0f, H - 6.0f}},
                             Color(1.0f, 0.8f, 0.2f, alpha / 255.0f));
            painter.end();

            SDL_Surface* rendered = FontLibrary::instance().render(request, c);
            ASSERT_NE(rendered, nullptr) << text;
            // Brings each pixel to one 32-bit word with alpha in the top byte, the layout the
            // raster image is filled with.
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            ASSERT_NE(argb, nullptr);
            // The image has no padding between rows while the surface may have some, hence the
            // copy row by row.
            RasterImage glyphs(argb->w, argb->h);
            for (int y = 0; y < argb->h; ++y)
                std::memcpy(&glyphs.pixels[static_cast<size_t>(y) * argb->w],
                            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                            static_cast<size_t>(argb->w) * 4);
            // The white tint leaves the rendered colours alone and its alpha carries the opacity.
            // Source and target have equal sizes, so nothing is scaled.
            expected.raster().blit(glyphs, SDL_Rect{0, 0, argb->w, argb->h}, SDL_Rect{5, 6, argb->w, argb->h},
                                   SDL_Color{255, 255, 255, c.a});
            SDL_FreeSurface(argb);
            SDL_FreeSurface(rendered);

            // Counting first gives one message per text and opacity instead of one per pixel. No
            // tolerance is allowed.
            int differing = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    differing += drawn.raster().pixel(x, y) != expected.raster().pixel(x, y);
            EXPECT_EQ(differing, 0) << text << " at alpha " << alpha;
        }
}

#include <gtest/gtest.h>

#include <SDL.h>

#include "UiTestKit.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"

using namespace gloam;
using namespace gloam::test;

namespace {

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

int inkedPixels(SDL_Surface* s) {
    int n = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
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
        FontScript used = FontScript::Latin;
        SDL_Surface* surface = fonts.render(request, &used);
        ASSERT_NE(surface, nullptr) << s.language;
        EXPECT_EQ(used, s.script) << s.language;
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
    broken.text = "ok \xC3\x28 \xE2\x82";
    SDL_Surface* surface = fonts.render(broken);
    ASSERT_NE(surface, nullptr);
    SDL_FreeSurface(surface);
}

TEST(UiText, DrawsOnScreenAndRendersAgainOnlyWhenTheTextChanges) {
    TestWorld tw;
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
    const uint64_t renders = painter->textRenders();

    auto* text = tw.find("/Canvas/Prompt")->getComponent<Text>();
    text->crossFadeColor(Color(1, 1, 0, 0), 0.5f, false);
    tw.step(10);
    EXPECT_EQ(painter->textRenders(), renders) << "fading the opacity reuses the rendered glyphs";
    EXPECT_LT(yellowIn(340, 310, 940, 410), 300) << "and shows the fade";
    text->color = Color(0, 1, 1);
    tw.step(3);
    EXPECT_EQ(painter->textRenders(), renders + 1) << "a new colour renders once";
    text->text = "选择语言";
    tw.step();
    EXPECT_EQ(painter->textRenders(), renders + 2);
    text->fontSize = 30;
    tw.step(3);
    EXPECT_EQ(painter->textRenders(), renders + 3);
}

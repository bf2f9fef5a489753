// The rasteriser everything is drawn with: coverage rules, blending arithmetic, images with their own alpha
// (the vectorised rows and their leftover pixels alike), scaling and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RasterCompare.h"
#include "engine/render/Raster.h"

namespace gloam::test {

namespace {

SDL_Vertex vertex(float x, float y, SDL_Color c = {255, 255, 255, 255}) {
    return SDL_Vertex{{x, y}, c, {0, 0}};
}

// dst + (src - dst) * weight, weight = a + a / 128 (so 255 is exact): what every blend in the frame uses.
uint32_t expectedBlend(uint32_t dst, uint32_t src, uint32_t a) {
    const uint32_t w = a + (a >> 7);
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
        out |= (((s * w + d * (256 - w)) >> 8) & 0xFF) << shift;
    }
    return out;
}

}  // namespace

TEST(Raster, PolygonsSharingAnEdgeCoverEveryPixelExactlyOnce) {
    // A square cut along a slanted diagonal into two triangles, each blended at half strength over black:
    // a gap would leave black, an overlap would blend twice. Odd coordinates put the edge across pixel
    // centres.
    RasterBuffer buffer(40, 40);
    Raster& r = buffer.raster();
    r.clear({0, 0, 0, 255});
    const SDL_Color half{200, 100, 50, 128};
    const SDL_Vertex a[3] = {vertex(3.3f, 2.7f, half), vertex(36.6f, 2.7f, half), vertex(36.6f, 37.1f, half)};
    const SDL_Vertex b[3] = {vertex(3.3f, 2.7f, half), vertex(36.6f, 37.1f, half), vertex(3.3f, 37.1f, half)};
    r.fillPolygon(a, 3, BlendMode::Alpha);
    r.fillPolygon(b, 3, BlendMode::Alpha);
    const uint32_t once = expectedBlend(0, 0xC86432, 128);
    std::set<uint32_t> inside;
    for (int y = 3; y < 37; ++y)
        for (int x = 3; x < 36; ++x) inside.insert(r.pixel(x, y));
    EXPECT_EQ(inside, std::set<uint32_t>{once});
    // Pixel centres outside the square stay untouched: left and top edges are in, right and bottom out.
    EXPECT_EQ(r.pixel(2, 10), 0u);
    EXPECT_EQ(r.pixel(37, 10), 0u);
    EXPECT_EQ(r.pixel(10, 2), 0u);
    EXPECT_EQ(r.pixel(10, 37), 0u);
}

TEST(Raster, RectanglesBlendByModeAndStayInsideTheClip) {
    struct Case {
        BlendMode mode;
        SDL_Color colour;
        uint32_t under, expected;
    };
    const Case cases[] = {
        {BlendMode::Opaque, {10, 20, 30, 7}, 0x808080, 0x0A141E},  // alpha ignored
        {BlendMode::Alpha, {255, 255, 255, 255}, 0x102030, 0xFFFFFF},
        {BlendMode::Alpha, {255, 0, 0, 64}, 0x0000FF, expectedBlend(0x0000FF, 0xFF0000, 64)},
        {BlendMode::Alpha, {255, 0, 0, 0}, 0x0000FF, 0x0000FF},
        {BlendMode::Additive, {200, 100, 0, 255}, 0x808080, 0xFFE480},  // saturates at 255
    };
    for (const Case& c : cases) {
        RasterBuffer buffer(16, 8);
        Raster& r = buffer.raster();
        r.clear({uint8_t(c.under >> 16), uint8_t(c.under >> 8), uint8_t(c.under), 255});
        const SDL_Rect clip{2, 1, 9, 5};
        r.setClip(&clip);
        r.fillRect(SDL_Rect{-5, -5, 40, 40}, c.colour, c.mode);
        EXPECT_EQ(r.pixel(2, 1), c.expected) << int(c.mode);
        EXPECT_EQ(r.pixel(10, 5), c.expected) << "the SIMD rows and their leftover pixels agree";
        EXPECT_EQ(r.pixel(1, 1), c.under) << "left of the clip";
        EXPECT_EQ(r.pixel(11, 5), c.under) << "right of the clip";
        EXPECT_EQ(r.pixel(5, 6), c.under) << "below the clip";
    }
}

// NaN, infinities and huge values (from data, a save or physics) must become far-off pixels and clamped
// colour levels, never a float-to-int conversion out of range.
TEST(Raster, ConversionsToPixelsAndLevelsTakeNanInfinityAndHugeValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int> pixels[] = {{nan, -10000000},  {inf, 10000000},      {-inf, -10000000},
                                            {5e30f, 10000000}, {-2.5e9f, -10000000}, {3.4f, 3}};
    for (const auto& [v, expected] : pixels) EXPECT_EQ(roundToPixel(v), expected) << v;
    const std::pair<float, float> levels[] = {{nan, 0}, {inf, 1}, {-inf, 0}, {1e30f, 1}, {0.25f, 0.25f}};
    for (const auto& [v, expected] : levels) EXPECT_EQ(math::clamp01(v), expected) << v;
}

TEST(Raster, ShadedPolygonsInterpolateTheirColours) {
    RasterBuffer buffer(101, 4);
    Raster& r = buffer.raster();
    const SDL_Color black{0, 0, 0, 255}, white{255, 255, 255, 255};
    const SDL_Vertex quad[4] = {vertex(0, 0, black), vertex(101, 0, white), vertex(101, 4, white),
                                vertex(0, 4, black)};
    r.fillPolygon(quad, 4, BlendMode::Opaque);
    EXPECT_LE(r.pixel(0, 2) & 0xFF, 2u);
    EXPECT_NEAR(double(r.pixel(50, 2) & 0xFF), 127.5, 2.0);
    EXPECT_GE(r.pixel(100, 2) & 0xFF, 253u);
    for (int x = 1; x < 101; ++x) EXPECT_GE(r.pixel(x, 2) & 0xFF, r.pixel(x - 1, 2) & 0xFF) << x;

    // Colour and opacity both changing, blended over what is there: near each end the end's colour at the
    // end's opacity, and in between no step back.
    r.clear({0, 0, 255, 255});
    const SDL_Color red{255, 0, 0, 255}, clearGreen{0, 255, 0, 0};
    const SDL_Vertex fade[4] = {vertex(0, 0, red), vertex(101, 0, clearGreen), vertex(101, 4, clearGreen),
                                vertex(0, 4, red)};
    r.fillPolygon(fade, 4, BlendMode::Alpha);
    EXPECT_GE(r.pixel(0, 1) >> 16, 250u);
    EXPECT_LE(r.pixel(0, 1) & 0xFF, 5u);
    EXPECT_GE(r.pixel(100, 1) & 0xFF, 250u) << "hardly anything of the transparent end";
    for (int x = 1; x < 101; ++x) EXPECT_GE(r.pixel(x, 1) & 0xFF, r.pixel(x - 1, 1) & 0xFF) << x;
}

TEST(Raster, ImagesComposeByTheirOwnAlphaScaleAndTint) {
    // Seven texels: transparent, opaque, and partial ones, so a row has a vectorised part and leftovers.
    RasterImage image(7, 1);
    image.pixels = {0x00FF0000, 0xFF00FF00, 0x800000FF, 0x40FFFFFF, 0xFF123456, 0x01ABCDEF, 0xC0C0C0C0};
    RasterBuffer buffer(20, 3);
    Raster& r = buffer.raster();
    const uint32_t under = 0x204060;
    r.clear({0x20, 0x40, 0x60, 255});
    r.blit(image, SDL_Rect{0, 0, 7, 1}, SDL_Rect{1, 0, 7, 1}, {255, 255, 255, 255});
    for (int i = 0; i < 7; ++i) {
        const uint32_t t = image.pixels[i];
        EXPECT_EQ(r.pixel(1 + i, 0), expectedBlend(under, t & 0xFFFFFF, t >> 24)) << "texel " << i;
    }
    EXPECT_EQ(r.pixel(0, 0), under);
    EXPECT_EQ(r.pixel(8, 0), under);

    // Twice the size: each texel covers two pixels; a tint halves the opacity of what is drawn.
    r.blit(image, SDL_Rect{0, 0, 7, 1}, SDL_Rect{2, 1, 14, 1}, {255, 255, 255, 255});
    for (int i = 0; i < 14; ++i) EXPECT_EQ(r.pixel(2 + i, 1), r.pixel(1 + i / 2, 0)) << i;
    r.blit(image, SDL_Rect{1, 0, 1, 1}, SDL_Rect{0, 2, 1, 1}, {255, 255, 255, 128});
    EXPECT_EQ(r.pixel(0, 2), expectedBlend(under, 0x00FF00, 128));

    // Drawn partly off the frame: only what is inside, no reads or writes beyond it.
    r.blit(image, SDL_Rect{0, 0, 7, 1}, SDL_Rect{-3, 0, 7, 1}, {255, 255, 255, 255});
    r.blit(image, SDL_Rect{0, 0, 7, 1}, SDL_Rect{16, 2, 7, 1}, {255, 255, 255, 255});
    EXPECT_EQ(r.pixel(16, 2), under) << "its first texel is transparent";
    EXPECT_EQ(r.pixel(17, 2), 0x00FF00u);
}

// Opaque rows of every length up to well past the short-row path: each fills exactly its own pixels, the
// last group of a short row overlapping the one before it but never the pixels beyond.
TEST(Raster, OpaqueRowsOfEveryLengthFillExactlyTheirPixels) {
    for (int n = 1; n <= 40; ++n) {
        RasterBuffer buffer(48, 1);
        Raster& r = buffer.raster();
        r.clear({1, 2, 3, 255});
        r.fillRect(SDL_Rect{3, 0, n, 1}, {200, 100, 50, 255}, BlendMode::Opaque);
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(r.pixel(x, 0), x >= 3 && x < 3 + n ? 0xC86432u : 0x010203u)
                << "length " << n << " at " << x;
    }
}

// A faded image (a panel fading in): each texel blends at its own alpha times the fade, unscaled straight
// from the image and scaled through its reused row alike, over vectorised groups and leftover pixels.
TEST(Raster, FadingImagesBlendEachTexelByItsAlphaTimesTheFade) {
    RasterImage image(7, 1);
    image.pixels = {0x00FF0000, 0xFF00FF00, 0x800000FF, 0x40FFFFFF, 0xFF123456, 0x01ABCDEF, 0xC0C0C0C0};
    const uint32_t under = 0x204060;
    for (const uint8_t fade : {uint8_t(255), uint8_t(200), uint8_t(1)}) {
        RasterBuffer buffer(20, 2);
        Raster& r = buffer.raster();
        r.clear({0x20, 0x40, 0x60, 255});
        r.blit(image, SDL_Rect{0, 0, 7, 1}, SDL_Rect{1, 0, 7, 1}, {255, 255, 255, fade});
        r.blit(image, SDL_Rect{0, 0, 7, 1}, SDL_Rect{2, 1, 14, 1}, {255, 255, 255, fade});
        for (int i = 0; i < 7; ++i) {
            const uint32_t t = image.pixels[i];
            const uint32_t a = (t >> 24) * fade / 255;
            const uint32_t expected = a == 0 ? under : expectedBlend(under, t & 0xFFFFFF, a);
            EXPECT_EQ(r.pixel(1 + i, 0), expected) << "fade " << int(fade) << ", texel " << i;
            EXPECT_EQ(r.pixel(2 + 2 * i, 1), expected) << "scaled, fade " << int(fade) << ", texel " << i;
            EXPECT_EQ(r.pixel(3 + 2 * i, 1), expected) << "scaled, fade " << int(fade) << ", texel " << i;
        }
        EXPECT_EQ(r.pixel(8, 0), under);
        EXPECT_EQ(r.pixel(16, 1), under);
    }
}

// The UI's rounded shapes: colour c at the coverage in an image's alpha times c's own alpha. Rows of
// coverage mixing empty, edge and full pixels (long full runs, short ones, a leftover tail), opaque and
// translucent colours, the shape partly off the frame.
TEST(Raster, CoverageShapesBlendEachPixelByItsCoverageTimesTheColoursAlpha) {
    const int w = 23;
    RasterImage coverage(w, 3);
    for (int x = 0; x < w; ++x) {
        coverage.pixels[static_cast<size_t>(x)] = (x == 0 || x == w - 1 ? 0u
                                                   : x < 3 || x > w - 4 ? 90u
                                                                        : 255u)
                                                  << 24;
        coverage.pixels[static_cast<size_t>(w + x)] = static_cast<uint32_t>(x * 11 % 256) << 24;
        coverage.pixels[static_cast<size_t>(2 * w + x)] = (x % 5 == 0 ? 0u : 255u) << 24;
    }
    const uint32_t under = 0x304050;
    for (const uint8_t alpha : {uint8_t(255), uint8_t(140)}) {
        for (const int left : {2, -5}) {
            RasterBuffer buffer(30, 4);
            Raster& r = buffer.raster();
            r.clear({0x30, 0x40, 0x50, 255});
            r.cover(coverage, SDL_Rect{left, 1, w, 3}, {220, 30, 120, alpha});
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 30; ++x) {
                    const int cx = x - left, cy = y - 1;
                    uint32_t expected = under;
                    if (cx >= 0 && cx < w && cy >= 0 && cy < 3) {
                        const uint32_t a =
                            (coverage.pixels[static_cast<size_t>(cy * w + cx)] >> 24) * alpha / 255;
                        if (a > 0) expected = expectedBlend(under, 0xDC1E78, a);
                    }
                    ASSERT_EQ(r.pixel(x, y), expected)
                        << "alpha " << int(alpha) << ", placed at " << left << ", pixel " << x << "," << y;
                }
        }
    }
}

// A small image stretched over many rows with a tint (a full-screen overlay): rows that share a texel row
// reuse one tinted row, so every frame row must still show its own texel row, from the source rectangle's own
// corner.
TEST(Raster, AStretchedTintedImageShowsEachTexelRowWhereItFalls) {
    RasterImage image(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.pixels[static_cast<size_t>(y * 4 + x)] = 0xFF000000u | (x * 60 << 16) | (y * 100 << 8);
    RasterBuffer buffer(6, 9);
    Raster& r = buffer.raster();
    r.clear({0, 0, 0, 255});
    // Texels 1..3 of rows 0..2, stretched to 6 by 9 and tinted to half their red.
    r.blit(image, SDL_Rect{1, 0, 3, 3}, SDL_Rect{0, 0, 6, 9}, {128, 255, 255, 255});
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint32_t red = (1 + x / 2) * 60 * 128 / 255, green = (y / 3) * 100;
            EXPECT_EQ(r.pixel(x, y), (red << 16) | (green << 8)) << x << "," << y;
        }
}

TEST(Raster, ALowerResolutionStretchesTexelByTexel) {
    RasterBuffer small(2, 2), full(6, 4);
    small.raster().fillRect(SDL_Rect{0, 0, 1, 1}, {255, 0, 0, 255}, BlendMode::Opaque);
    small.raster().fillRect(SDL_Rect{1, 1, 1, 1}, {0, 0, 255, 255}, BlendMode::Opaque);
    full.raster().stretchFrom(small.raster());
    EXPECT_EQ(full.raster().pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(full.raster().pixel(2, 1), 0xFF0000u);
    EXPECT_EQ(full.raster().pixel(3, 1), 0u);
    EXPECT_EQ(full.raster().pixel(5, 3), 0x0000FFu);
}

}  // namespace gloam::test

namespace gloam::test {

TEST(Raster, GlowsFadeFromTheCentreToNothingAtTheRimByMode) {
    struct Case {
        const char* name;
        BlendMode mode;
        SDL_Color colour;
        uint32_t centre;  // the pixel at the glow's centre over grey: the full colour at its alpha
    };
    const Case cases[] = {
        {"alpha", BlendMode::Alpha, {255, 40, 0, 255}, 0xFF2800},
        {"additive, saturating", BlendMode::Additive, {255, 255, 255, 255}, 0xFFFFFF},
        {"additive, half strength", BlendMode::Additive, {200, 0, 0, 128}, 0xE48080},
    };
    constexpr uint32_t grey = 0x808080;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterBuffer buffer(64, 48);
        Raster& r = buffer.raster();
        r.clear({0x80, 0x80, 0x80, 255});
        // The centre on a pixel centre, so the circle is mirror-symmetric about it.
        r.glow(30.5f, 20.5f, 17.0f, c.colour, c.mode);
        EXPECT_EQ(r.pixel(30, 20), c.centre);
        // Weaker with every pixel towards the rim, the same either side (the four-pixel rows and their
        // leftovers agree), and nothing beyond the radius.
        for (int d = 1; d < 17; ++d) {
            EXPECT_EQ(r.pixel(30 - d, 20), r.pixel(30 + d, 20)) << d;
            EXPECT_EQ(r.pixel(30, 20 - d), r.pixel(30 + d, 20)) << d;
            const uint32_t inner = r.pixel(30 + d - 1, 20) >> 16, outer = r.pixel(30 + d, 20) >> 16;
            EXPECT_TRUE(c.mode == BlendMode::Additive ? inner >= outer : inner != outer || inner == 0x80)
                << d;
        }
        for (int d = 17; d < 20; ++d) {
            EXPECT_EQ(r.pixel(30 + d, 20), grey) << d;
            EXPECT_EQ(r.pixel(30, 20 - d), grey) << d;
        }
        EXPECT_EQ(r.pixel(30 + 12, 20 + 12), grey) << "outside the circle, inside its box";
    }
    // The clip holds, and a glow wholly off the frame or with no size draws nothing.
    RasterBuffer buffer(32, 32);
    Raster& r = buffer.raster();
    r.clear({0, 0, 0, 255});
    const SDL_Rect clip{0, 0, 16, 32};
    r.setClip(&clip);
    r.glow(16, 16, 10, {255, 255, 255, 255}, BlendMode::Additive);
    r.glow(-50, 16, 10, {255, 255, 255, 255}, BlendMode::Additive);
    r.glow(8, 8, 0, {255, 255, 255, 255}, BlendMode::Additive);
    EXPECT_NE(r.pixel(15, 16), 0u);
    for (int x = 16; x < 32; ++x) EXPECT_EQ(r.pixel(x, 16), 0u) << x;
}

// A faint glow's outer ring rounds to nothing and is passed over; the rows and pixels that do take some of
// its colour must all still be drawn. Black at a low alpha over white changes a pixel for any weight of one
// or more, so the changed pixels are exactly those whose weight, full * (1 - distance / radius), rounds above
// zero: checked against that worked out afresh, away from the rounding's halfway point.
TEST(Raster, FaintGlowsChangeExactlyThePixelsTheirWeightReaches) {
    struct Case {
        const char* name;
        uint8_t alpha;
        float cx, cy, radius;
    };
    const Case cases[] = {
        {"the faintest, half its radius lit", 1, 40.3f, 30.7f, 23.9f},
        {"faint, the centre between pixels", 2, 39.5f, 31.0f, 17.2f},
        {"faint, a wide one", 3, 41.1f, 29.4f, 28.6f},
        {"a small one", 6, 40.8f, 30.2f, 5.3f},
        {"stronger, a thin ring left out", 20, 38.6f, 30.9f, 26.1f},
        {"cut by the frame's top", 4, 45.2f, 2.6f, 20.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterBuffer buffer(80, 60);
        Raster& r = buffer.raster();
        r.clear({255, 255, 255, 255});
        r.glow(c.cx, c.cy, c.radius, {0, 0, 0, c.alpha}, BlendMode::Alpha);
        const double full = c.alpha + (c.alpha >> 7);
        int lit = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const double d = std::hypot(x + 0.5 - c.cx, y + 0.5 - c.cy);
                const double w = full * std::max(0.0, 1.0 - d / c.radius);
                if (std::abs(w - 0.5) < 1e-3) continue;
                const bool changed = (r.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
                EXPECT_EQ(changed, w > 0.5) << x << ", " << y << " weight " << w;
                lit += changed;
            }
        EXPECT_GT(lit, 0);
    }
}

TEST(Raster, ShadedPolygonsAddAndReplaceWhatTheyWouldBlendOverBlack) {
    // Over black a blend leaves just the colour at its weight, which is what adding puts on top of any pixel
    // (saturating) and, fully opaque, what replacing writes: each row's four-pixel groups and leftovers
    // alike, rows of every length from one pixel up.
    constexpr int w = 41, h = 23;
    const SDL_Color corners[4] = {
        {255, 20, 90, 0}, {10, 250, 128, 255}, {200, 200, 0, 130}, {40, 90, 255, 60}};
    const SDL_Vertex shape[4] = {vertex(0.6f, 0.3f, corners[0]), vertex(40.2f, 2.8f, corners[1]),
                                 vertex(21.5f, 22.7f, corners[2]), vertex(3.1f, 14.4f, corners[3])};
    SDL_Vertex solid[4];
    for (int k = 0; k < 4; ++k) {
        solid[k] = shape[k];
        solid[k].color.a = 255;
    }
    RasterBuffer over(w, h), added(w, h), opaque(w, h), solidOver(w, h);
    for (RasterBuffer* b : {&over, &solidOver, &opaque}) b->raster().clear({0, 0, 0, 255});
    over.raster().fillPolygon(shape, 4, BlendMode::Alpha);
    solidOver.raster().fillPolygon(solid, 4, BlendMode::Alpha);
    opaque.raster().fillPolygon(shape, 4, BlendMode::Opaque);
    varyingBackground(added.raster());
    RasterBuffer background(w, h);
    varyingBackground(background.raster());
    added.raster().fillPolygon(shape, 4, BlendMode::Additive);
    expectSameFrames(opaque.raster(), solidOver.raster(), "replaced");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t sum = 0;
            for (int shift : {0, 8, 16})
                sum |= std::min(255u, ((background.raster().pixel(x, y) >> shift) & 0xFF) +
                                          ((over.raster().pixel(x, y) >> shift) & 0xFF))
                       << shift;
            ASSERT_EQ(added.raster().pixel(x, y), sum) << "pixel " << x << "," << y;
        }
}

TEST(Raster, PolygonsFadingInOpacityOnlyBlendEachPixelByItsOwnAlpha) {
    // One colour from fully clear at the left to opaque at the right: each pixel blended by its
    // interpolated alpha, whether it falls in a four-pixel group or among the leftovers.
    RasterBuffer buffer(103, 3);
    Raster& r = buffer.raster();
    r.clear({0x20, 0x40, 0x60, 255});
    const SDL_Color clear{250, 120, 10, 0}, solid{250, 120, 10, 255};
    const SDL_Vertex quad[4] = {vertex(0, 0, clear), vertex(103, 0, solid), vertex(103, 3, solid),
                                vertex(0, 3, clear)};
    r.fillPolygon(quad, 4, BlendMode::Alpha);
    for (int x = 0; x < 103; ++x) {
        const auto a = static_cast<uint32_t>(std::lround((x + 0.5) / 103.0 * 255.0));
        const uint32_t got = r.pixel(x, 1);
        const uint32_t lo = expectedBlend(0x204060, 0xFA780A, a > 0 ? a - 1 : 0);
        const uint32_t hi = expectedBlend(0x204060, 0xFA780A, std::min(255u, a + 1));
        for (int shift : {0, 8, 16}) {
            const uint32_t g = (got >> shift) & 0xFF, l = (lo >> shift) & 0xFF, h = (hi >> shift) & 0xFF;
            EXPECT_TRUE(g >= std::min(l, h) && g <= std::max(l, h)) << "pixel " << x << " channel " << shift;
        }
    }
}

TEST(Raster, MistThinsToNothingAtItsEdgesStaysInItsColumnsAndDriftsWithItsPhase) {
    constexpr uint32_t dark = 0x101018;
    auto draw = [](float phase, float waveHeight) {
        auto buffer = std::make_unique<RasterBuffer>(120, 80);
        buffer->raster().clear({0x10, 0x10, 0x18, 255});
        Raster::MistShape band;
        band.x0 = 10;
        band.x1 = 110;
        band.y0 = 30;
        band.y1 = 70;
        band.phase = phase;
        band.waveLength = 40;
        band.waveHeight = waveHeight;
        buffer->raster().mist(band, {200, 210, 230, 160}, BlendMode::Alpha);
        return buffer;
    };
    const auto flat = draw(0, 0);
    const Raster& f = flat->raster();
    for (int x = 0; x < 120; ++x) {
        EXPECT_EQ(f.pixel(x, 29), dark) << "above the band, column " << x;
        EXPECT_EQ(f.pixel(x, 70), dark) << "below the band, column " << x;
    }
    for (int y = 30; y < 70; ++y) {
        EXPECT_EQ(f.pixel(9, y), dark) << "left of the band, row " << y;
        EXPECT_EQ(f.pixel(110, y), dark) << "right of the band, row " << y;
    }
    // Faint at the upper and lower edges, densest in between.
    const auto level = [&](int x, int y) { return f.pixel(x, y) & 0xFF; };
    EXPECT_LT(level(50, 30), 0x20u);
    EXPECT_LT(level(50, 69), 0x20u);
    EXPECT_GT(level(50, 44), 0x40u);

    // With waves, the upper edge stands higher in some columns than in others, and a phase of p pixels
    // shows the same mist p columns further on.
    const auto waves = draw(0, 12), moved = draw(8, 12);
    std::set<uint32_t> row;
    for (int x = 10; x < 110; ++x) row.insert(waves->raster().pixel(x, 24));
    EXPECT_GT(row.size(), 3u);
    for (int y = 18; y < 70; y += 3)
        for (int x = 10; x + 8 < 110; ++x)
            ASSERT_EQ(moved->raster().pixel(x, y), waves->raster().pixel(x + 8, y)) << x << ", " << y;
}

// A band's columns are kept between calls; a band differing in any one input, or cut at another column,
// must come out as it does where nothing was kept before (a thread of its own starts with nothing kept).
TEST(Raster, MistKeptBetweenCallsNeverLendsOneBandsColumnsToAnother) {
    Raster::MistShape base;
    base.x0 = 3.2f;
    base.x1 = 150;
    base.y0 = 30;
    base.y1 = 70;
    base.phase = 17.5f;
    base.waveLength = 45;
    base.waveHeight = 14;
    const SDL_Color baseColour{200, 210, 230, 90};
    const SDL_Rect whole{0, 0, 160, 90};
    struct Case {
        const char* name;
        Raster::MistShape band;
        SDL_Color c;
        SDL_Rect clip;
    };
    auto with = [&](auto change) {
        Raster::MistShape b = base;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"the same band", base, baseColour, whole},
        {"cut an odd column in", base, baseColour, SDL_Rect{8, 0, 100, 90}},
        {"lower edge", with([](auto& b) { b.y1 = 71; }), baseColour, whole},
        {"upper edge", with([](auto& b) { b.y0 = 31; }), baseColour, whole},
        {"wave height", with([](auto& b) { b.waveHeight = 13; }), baseColour, whole},
        {"wave length", with([](auto& b) { b.waveLength = 44; }), baseColour, whole},
        {"phase", with([](auto& b) { b.phase = 17.25f; }), baseColour, whole},
        {"left end a column on", with([](auto& b) { b.x0 = 4.2f; }), baseColour, whole},
        {"alpha", base, SDL_Color{200, 210, 230, 91}, whole},
        {"thick enough for the long blend", base, SDL_Color{200, 210, 230, 200}, whole},
    };
    auto draw = [](const Raster::MistShape& band, SDL_Color c, const SDL_Rect& clip, bool warm,
                   const Raster::MistShape& warmBand, SDL_Color warmColour) {
        RasterBuffer buffer(160, 90);
        Raster& r = buffer.raster();
        r.clear({0x30, 0x28, 0x40, 255});
        if (warm) {
            r.mist(warmBand, warmColour, BlendMode::Alpha);
            r.clear({0x30, 0x28, 0x40, 255});
        }
        r.setClip(&clip);
        r.mist(band, c, BlendMode::Alpha);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 160; ++x) pixels.push_back(r.pixel(x, y));
        return pixels;
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> fresh;
        std::thread([&] { fresh = draw(c.band, c.c, c.clip, false, base, baseColour); }).join();
        EXPECT_EQ(draw(c.band, c.c, c.clip, true, base, baseColour), fresh) << c.name;
    }
}

}  // namespace gloam::test

namespace {

// Coverage rows mixing the stretches a run split has to get right: long and short full runs, short and long
// gaps, soft edges, a row that is all one thing.
std::vector<uint8_t> mixedCoverage(int w, int h) {
    std::vector<uint8_t> c(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = (x + y * 3) % 29;
            uint8_t v = k < 11   ? 255
                        : k < 13 ? 0
                        : k < 16 ? static_cast<uint8_t>(40 * k - 400)
                        : k < 18 ? 255
                        : k < 25 ? 0
                                 : 200;
            if (y == 2) v = 0;
            if (y == 3) v = 255;
            c[static_cast<size_t>(y) * w + x] = v;
        }
    return c;
}

}  // namespace

// Shapes kept as coverage runs are drawn to exactly the pixels of the same coverage as an image, at every
// alpha and wherever they are placed, partly off the frame included.
TEST(Raster, CoverageRunsDrawTheSamePixelsAsTheirCoverageImage) {
    struct Case {
        const char* name;
        int w, h;
    };
    for (const Case& shape : {Case{"narrow", 5, 6}, Case{"wide", 67, 9}, Case{"tall", 13, 40}}) {
        const std::vector<uint8_t> coverage = mixedCoverage(shape.w, shape.h);
        RasterImage image(shape.w, shape.h);
        for (size_t i = 0; i < coverage.size(); ++i)
            image.pixels[i] = (uint32_t(coverage[i]) << 24) | 0xFFFFFF;
        const CoverageRuns runs(coverage.data(), shape.w, shape.h);
        // More alphas in turn than the drawing keeps weight tables for, then earlier ones again.
        for (const uint8_t alpha : {uint8_t(255), uint8_t(153), uint8_t(1), uint8_t(200), uint8_t(77),
                                    uint8_t(30), uint8_t(153), uint8_t(255)})
            for (const SDL_Point at : {SDL_Point{3, 2}, SDL_Point{-4, -3}, SDL_Point{40, 30}}) {
                RasterBuffer before(50, 45), after(50, 45);
                varyingBackground(before.raster());
                varyingBackground(after.raster());
                const SDL_Color c{220, 30, 120, alpha};
                before.raster().cover(image, SDL_Rect{at.x, at.y, shape.w, shape.h}, c);
                after.raster().coverRuns(runs, at.x, at.y, c);
                expectSameFrames(before.raster(), after.raster(),
                                 std::string(shape.name) + " at alpha " + std::to_string(alpha) +
                                     ", placed at " + std::to_string(at.x) + "," + std::to_string(at.y));
            }
    }
}

// An image drawn by its runs shows exactly what the texel-by-texel blit shows: unscaled, scaled up and down,
// faded, tinted, cut from part of the image or reaching past it, partly off the frame.
TEST(Raster, ImagesDrawnByTheirRunsMatchTheTexelByTexelBlit) {
    RasterImage image(41, 7);
    const std::vector<uint8_t> alphaOf = mixedCoverage(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t a = alphaOf[static_cast<size_t>(y) * image.width + x];
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                (a << 24) | (uint32_t(x * 6) << 16) | (uint32_t(y * 30) << 8) | uint32_t(200 - x * 3);
        }
    image.pixels[5] = 0x01FFFFFF;  // so faint that a fade takes it to nothing
    const ImageRuns runs(image);
    struct Case {
        const char* name;
        SDL_Rect src, dst;
    };
    const Case cases[] = {
        {"unscaled", {0, 0, 41, 7}, {2, 3, 41, 7}},        {"unscaled part", {9, 2, 20, 4}, {1, 1, 20, 4}},
        {"off the frame", {0, 0, 41, 7}, {-7, -2, 41, 7}}, {"past the image", {30, 0, 20, 7}, {5, 5, 20, 7}},
        {"scaled up", {0, 0, 41, 7}, {-3, 0, 130, 40}},    {"scaled down", {0, 0, 41, 7}, {4, 4, 17, 3}},
    };
    for (const Case& k : cases)
        for (const SDL_Color tint : {SDL_Color{255, 255, 255, 255}, SDL_Color{255, 255, 255, 90},
                                     SDL_Color{255, 115, 25, 255}, SDL_Color{255, 0, 0, 191}}) {
            RasterBuffer before(60, 45), after(60, 45);
            varyingBackground(before.raster());
            varyingBackground(after.raster());
            before.raster().blit(image, k.src, k.dst, tint);
            after.raster().blitRuns(image, runs, k.src, k.dst, tint);
            expectSameFrames(before.raster(), after.raster(),
                             std::string(k.name) + ", tint " + std::to_string(tint.r) + "," +
                                 std::to_string(tint.g) + "," + std::to_string(tint.b) + "," +
                                 std::to_string(tint.a));
        }
}

// The eight-pixel kernels against the four-pixel ones: every shape the frame is drawn with, at lengths that
// leave every remainder and at positions whose rounding is awkward, must come out the same to the bit either
// way, and so must whole scenes as they ship.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/GameSettings.h"
#include "engine/render/Display.h"
#include "engine/render/Raster.h"
#include "engine/render/RenderSystem.h"

namespace gloam::test {

namespace {

// Switches the wide kernels for a scope and back to what they were.
class WideKernels {
  public:
    explicit WideKernels(bool on) : before_(Raster::wideKernels()) { Raster::useWideKernels(on); }
    ~WideKernels() { Raster::useWideKernels(before_); }
    WideKernels(const WideKernels&) = delete;
    WideKernels& operator=(const WideKernels&) = delete;

  private:
    bool before_;
};

bool wideAvailable() {
    const WideKernels probe(true);
    return Raster::wideKernels();
}

// The same drawing on the same background through each path; the frames' raw words.
std::vector<uint32_t> drawn(bool wide, int w, int h, const std::function<void(Raster&)>& draw) {
    const WideKernels use(wide);
    RasterBuffer buffer(w, h);
    Raster& r = buffer.raster();
    // A background of every channel value, so saturation and rounding are met everywhere.
    std::mt19937 noise(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) const_cast<uint32_t*>(r.row(y))[x] = noise() & 0x00FFFFFFu;
    draw(r);
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y) out.insert(out.end(), r.row(y), r.row(y) + w);
    return out;
}

void expectSamePixels(const std::string& what, int w, int h, const std::function<void(Raster&)>& draw) {
    const std::vector<uint32_t> narrow = drawn(false, w, h, draw), wide = drawn(true, w, h, draw);
    int differing = 0, firstAt = -1;
    for (size_t i = 0; i < narrow.size(); ++i)
        if (narrow[i] != wide[i] && differing++ == 0) firstAt = static_cast<int>(i);
    EXPECT_EQ(differing, 0) << what << ": first at (" << firstAt % w << ", " << firstAt / w << ")";
}

SDL_Color colour(std::mt19937& rng, bool anyAlpha = true) {
    return {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(anyAlpha ? rng() % 256 : 255)};
}

// Texels of any colour, a quarter of them clear, a quarter opaque and the rest of any alpha.
RasterImage randomImage(std::mt19937& rng, int w, int h) {
    RasterImage image(w, h);
    for (uint32_t& p : image.pixels) {
        const uint32_t k = rng() % 4;
        p = (rng() & 0xFFFFFFu) | ((k == 0 ? 0u : k == 1 ? 255u : rng() % 256) << 24);
    }
    return image;
}

float within(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

BlendMode mode(std::mt19937& rng) {
    const BlendMode modes[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::Opaque};
    return modes[rng() % 3];
}

}  // namespace

TEST(RasterWide, EveryKernelGivesTheFourPixelKernelsPixels) {
    if (!wideAvailable()) GTEST_SKIP() << "this processor has no AVX2";
    constexpr int W = 211, H = 97;  // odd sizes: every row length's remainder turns up
    struct Case {
        std::string name;
        std::function<void(Raster&)> draw;
    };
    const std::vector<Case> cases = {
        {"rectangles",
         [](Raster& r) {
             std::mt19937 rng(1);
             for (int i = 0; i < 200; ++i)
                 r.fillRect(within(rng, -20, W), within(rng, -5, H), within(rng, 0, W + 20),
                            within(rng, 0, H + 5), colour(rng), mode(rng));
         }},
        {"polygons flat, fading and shaded",
         [](Raster& r) {
             std::mt19937 rng(2);
             for (int i = 0; i < 300; ++i) {
                 const int n = 3 + static_cast<int>(rng() % 4);
                 const float cx = within(rng, -10, W + 10), cy = within(rng, -10, H + 10),
                             size = within(rng, 2, 90);
                 const SDL_Color base = colour(rng);
                 const int kind = static_cast<int>(rng() % 3);  // one colour, one colour fading, colours
                 std::vector<SDL_Vertex> v;
                 for (int k = 0; k < n; ++k) {
                     const float a = 6.2831853f * (static_cast<float>(k) + within(rng, 0, 0.6f)) / n;
                     SDL_Color c = kind == 0   ? base
                                   : kind == 1 ? SDL_Color{base.r, base.g, base.b, uint8_t(rng())}
                                               : colour(rng);
                     v.push_back({{cx + size * std::cos(a), cy + size * std::sin(a)}, c, {0, 0}});
                 }
                 r.fillPolygon(v.data(), n, mode(rng));
             }
         }},
        {"small one-colour faces: on half pixels, inside out, flat, far off or not finite, clipped",
         [](Raster& r) {
             std::mt19937 rng(10);
             const float far[] = {1e9f, -1e9f, std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN()};
             for (int i = 0; i < 2000; ++i) {
                 // Now and then a clip, some of them narrower than eight pixels.
                 if (i % 250 == 0) {
                     const SDL_Rect clip{static_cast<int>(rng() % 40), static_cast<int>(rng() % 30),
                                         2 + static_cast<int>(rng() % (i % 500 == 0 ? 6 : 150)),
                                         1 + static_cast<int>(rng() % 70)};
                     r.setClip(i % 1000 == 0 ? nullptr : &clip);
                 }
                 const int n = 3 + static_cast<int>(rng() % (i % 5 == 0 ? 7 : 2));  // up to nine corners
                 const float cx = within(rng, -8, W + 8), cy = within(rng, -8, H + 8);
                 const float size = i % 7 == 0 ? within(rng, 5, 40) : within(rng, 0.2f, 6);
                 const int kind = static_cast<int>(rng() % 8);
                 std::vector<SDL_Vertex> v;
                 SDL_Color c = colour(rng);
                 if (kind == 0) c.a = 255;
                 if (kind == 1) c.a = 0;
                 for (int k = 0; k < n; ++k) {
                     float x = cx + within(rng, -size, size), y = cy + within(rng, -size, size);
                     // Corners on pixel centres and edges, where a crossing rounds either way.
                     if (kind == 2) x = std::round(x * 2) / 2, y = std::round(y * 2) / 2;
                     if (kind == 3) y = cy;
                     if (kind == 4 && k == 1) (rng() % 2 ? x : y) = far[rng() % 4];
                     v.push_back({{x, y}, c, {0, 0}});
                 }
                 if (kind == 5 || kind == 6) {
                     // A convex face, the corners in order round its middle.
                     for (int k = 0; k < n; ++k) {
                         const float a = 6.2831853f * (static_cast<float>(k) + within(rng, 0, 0.8f)) / n;
                         v[k].position = {cx + size * std::cos(a), cy + size * std::sin(a)};
                     }
                 }
                 if (kind == 7) v[rng() % n].color.b ^= 1;  // one corner a shade off: not one colour
                 r.fillPolygon(v.data(), n, mode(rng));
             }
             r.setClip(nullptr);
         }},
        {"glows, centres near the frame's corner too",
         [](Raster& r) {
             std::mt19937 rng(3);
             for (int i = 0; i < 120; ++i) {
                 // Small centres give fine fractions, where stepping the distances across can round.
                 const bool corner = i % 3 == 0;
                 const float cx = corner ? within(rng, -1, 1) : within(rng, -30, W + 30);
                 const float cy = corner ? within(rng, -1, 1) : within(rng, -30, H + 30);
                 r.glow(cx, cy, within(rng, 1, 120), colour(rng),
                        rng() % 2 ? BlendMode::Additive : BlendMode::Alpha);
             }
         }},
        {"mist bands",
         [](Raster& r) {
             std::mt19937 rng(4);
             for (int i = 0; i < 60; ++i) {
                 Raster::MistShape band;
                 band.x0 = within(rng, -40, W);
                 band.x1 = band.x0 + within(rng, 1, W + 40);
                 band.y0 = within(rng, -10, H);
                 band.y1 = band.y0 + within(rng, 2, 60);
                 band.phase = within(rng, -500, 500);
                 band.waveLength = within(rng, 20, 300);
                 band.waveHeight = within(rng, 0, 30);
                 r.mist(band, colour(rng), rng() % 2 ? BlendMode::Additive : BlendMode::Alpha);
             }
         }},
        {"coverage shapes",
         [](Raster& r) {
             std::mt19937 rng(5);
             for (int i = 0; i < 60; ++i) {
                 const int w = 1 + static_cast<int>(rng() % 90), h = 1 + static_cast<int>(rng() % 40);
                 RasterImage coverage(w, h);
                 // Runs of empty, full and edge coverage, as a rounded shape's rows have.
                 for (uint32_t& p : coverage.pixels) {
                     const uint32_t k = rng() % 8;
                     p = (k < 3 ? 0u : k < 6 ? 255u : rng() % 256) << 24;
                 }
                 const SDL_Color c = i % 4 == 0 ? colour(rng, false) : colour(rng);
                 r.cover(coverage,
                         SDL_Rect{static_cast<int>(rng() % (W + 40)) - 20,
                                  static_cast<int>(rng() % (H + 20)) - 10, w, h},
                         c);
             }
         }},
        {"images, faded, tinted and scaled",
         [](Raster& r) {
             std::mt19937 rng(6);
             for (int i = 0; i < 60; ++i) {
                 const int w = 1 + static_cast<int>(rng() % 70), h = 1 + static_cast<int>(rng() % 30);
                 const RasterImage image = randomImage(rng, w, h);
                 const int dw = i % 3 == 0 ? w * 2 + 1 : w, dh = i % 3 == 0 ? h * 3 : h;
                 const SDL_Color tint = i % 2 ? SDL_Color{255, 255, 255, uint8_t(rng())} : colour(rng);
                 r.blit(image, SDL_Rect{0, 0, w, h},
                        SDL_Rect{static_cast<int>(rng() % (W + 40)) - 20,
                                 static_cast<int>(rng() % (H + 20)) - 10, dw, dh},
                        tint);
             }
         }},
        {"coverage runs, with long stretches of edge as texts' strokes have",
         [](Raster& r) {
             std::mt19937 rng(9);
             for (int i = 0; i < 60; ++i) {
                 const int w = 1 + static_cast<int>(rng() % 90), h = 1 + static_cast<int>(rng() % 30);
                 std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
                 for (uint8_t& k : coverage) k = static_cast<uint8_t>(rng() % 3 == 0 ? 0 : rng() % 256);
                 const SDL_Color c = i % 4 == 0 ? colour(rng, false) : colour(rng);
                 r.coverRuns(CoverageRuns(coverage.data(), w, h), static_cast<int>(rng() % (W + 40)) - 20,
                             static_cast<int>(rng() % (H + 20)) - 10, c);
             }
         }},
        {"images by their runs, stretched over the frame",
         [](Raster& r) {
             std::mt19937 rng(8);
             for (int i = 0; i < 40; ++i) {
                 const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 20);
                 const RasterImage image = randomImage(rng, w, h);
                 const ImageRuns runs(image);
                 const SDL_Color tint = i % 2 ? SDL_Color{255, 255, 255, uint8_t(rng())} : colour(rng);
                 r.blitRuns(image, runs, SDL_Rect{0, 0, w, h},
                            SDL_Rect{static_cast<int>(rng() % 30) - 15, static_cast<int>(rng() % 20) - 10,
                                     w * 5 + static_cast<int>(rng() % 9), h * 4 + 3},
                            tint);
             }
         }},
    };
    for (const Case& c : cases) expectSamePixels(c.name, W, H, c.draw);
}

// A glow's distances across a row are stepped by four from group to group; near the frame's corner (a centre
// with a fine fraction, rows reaching far from it) stepping by eight would round some of them differently.
// A particle's small glow is mostly row ends, which the narrow loops draw four and then one at a time, each
// with its own rounding. One glow a frame, many of them, so a single weight one off shows.
TEST(RasterWide, GlowsKeepTheNarrowKernelsRoundingOfTheirDistances) {
    if (!wideAvailable()) GTEST_SKIP() << "this processor has no AVX2";
    struct Case {
        const char* name;
        float centreLo, centreHi, radiusLo, radiusHi;
    };
    const Case cases[] = {{"wide rows from a centre at the corner", -1, 1, 40, 70},
                          {"particle-sized glows, rows ending anywhere", -4, 76, 0.6f, 14}};
    for (const Case& c : cases) {
        std::mt19937 rng(8);
        int differing = 0;
        for (int i = 0; i < 3000 && differing == 0; ++i) {
            const float cx = within(rng, c.centreLo, c.centreHi), cy = within(rng, c.centreLo, c.centreHi);
            const float radius = within(rng, c.radiusLo, c.radiusHi);
            const SDL_Color col{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()),
                                uint8_t(rng() % 2 ? 255 : rng())};
            const BlendMode blend = rng() % 2 ? BlendMode::Additive : BlendMode::Alpha;
            const auto draw = [&](Raster& r) { r.glow(cx, cy, radius, col, blend); };
            const std::vector<uint32_t> narrow = drawn(false, 72, 40, draw), wide = drawn(true, 72, 40, draw);
            for (size_t k = 0; k < narrow.size(); ++k) differing += narrow[k] != wide[k];
        }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

// Glows fainter than half blend by a shorter sum whose products only fit while no weight reaches 128: every
// alpha, on both sides of that limit, must still give the narrow kernels' pixels.
TEST(RasterWide, GlowsOfEveryAlphaMatchTheNarrowKernels) {
    if (!wideAvailable()) GTEST_SKIP() << "this processor has no AVX2";
    for (const BlendMode blend : {BlendMode::Alpha, BlendMode::Additive}) {
        int differing = 0, firstAlpha = -1;
        for (int alpha = 1; alpha <= 255; ++alpha) {
            const SDL_Color col{250, 3, 131, static_cast<uint8_t>(alpha)};
            const auto draw = [&](Raster& r) { r.glow(35.3f, 19.7f, 30.0f, col, blend); };
            const std::vector<uint32_t> narrow = drawn(false, 72, 40, draw), wide = drawn(true, 72, 40, draw);
            for (size_t k = 0; k < narrow.size(); ++k)
                if (narrow[k] != wide[k] && differing++ == 0) firstAlpha = alpha;
        }
        EXPECT_EQ(differing, 0) << (blend == BlendMode::Additive ? "added" : "blended") << ", first at alpha "
                                << firstAlpha;
    }
}

// Whole shipped scenes drawn for their opening frames with each kernel: the mist of the graveyard, the glows
// of the spire and the UI over them all come out identical.
TEST(RasterWide, ShippedScenesDrawTheSameFramesWithEitherKernel) {
    if (!wideAvailable()) GTEST_SKIP() << "this processor has no AVX2";
    auto frames = [](int scene, bool wide) {
        const WideKernels use(wide);
        StoreSandbox stores;
        TestWorld tw;
        GameSettings::load(Assets::defaultRoot()).apply(tw.world());
        tw->scenes().loadBuildList();
        tw->scenes().loadSceneNow(scene);
        std::vector<uint64_t> hashes;
        for (int i = 0; i < 4; ++i) {
            tw.step(15);
            hashes.push_back(tw->system<RenderSystem>()->display()->hash());
        }
        return hashes;
    };
    for (const int scene : {6, 7, 8, 9, 10})
        EXPECT_EQ(frames(scene, false), frames(scene, true)) << "scene " << scene;
}

}  // namespace gloam::test

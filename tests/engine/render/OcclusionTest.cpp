// Leaving out what nearer opaque shapes hide: the picture must be the one painting everything far to near
// gives, and what is hidden must really be left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "RenderTestKit.h"
#include "engine/render/DrawList.h"
#include "engine/render/Raster.h"
#include "engine/render/RowCoverage.h"

namespace gloam::test {

namespace {

constexpr int kW = 96, kH = 64;

// Every kind of item at random places, sizes, depths and blends, over a background gradient, in a frame of
// scale times the small one's size (shapes grow with it: large enough, polygons are planned row by row).
void randomList(DrawList& list, std::mt19937& rng, bool gradients, int scale = 1, int maxVertices = 7) {
    const int w = kW * scale, h = kH * scale;
    const float s = static_cast<float>(scale);
    std::uniform_real_distribution<float> x(-20 * s, w + 20 * s), y(-20 * s, h + 20 * s), unit(0, 1),
        depth(1, 50);
    auto colour = [&](bool opaque) {
        return Vec4(unit(rng), unit(rng), unit(rng), opaque ? 1.0f : unit(rng));
    };
    auto blend = [&] {
        const float b = unit(rng);
        return b < 0.55f ? BlendMode::Opaque : b < 0.85f ? BlendMode::Alpha : BlendMode::Additive;
    };
    list.begin(SDL_Rect{0, 0, w, h});
    for (int k = 0; k < h; ++k)
        list.background().push_back(
            SDL_Color{static_cast<Uint8>(k * 3 / scale), 40, static_cast<Uint8>(200 - k / scale), 255});
    for (int i = 0; i < 60; ++i) {
        const BlendMode b = blend();
        const float kind = unit(rng);
        if (kind < 0.35f) {
            const float x0 = x(rng), y0 = y(rng);
            list.addRect(x0, y0, x0 + unit(rng) * 70 * s, y0 + unit(rng) * 50 * s,
                         colour(b != BlendMode::Alpha), depth(rng), b);
        } else if (kind < 0.8f) {
            // Convex: points round an ellipse in order.
            const int n = 3 + static_cast<int>(unit(rng) * static_cast<float>(maxVertices - 2));
            const float cx = x(rng), cy = y(rng), rx = 4 + unit(rng) * 70 * s, ry = 4 + unit(rng) * 45 * s;
            const float turn = unit(rng) * 6.28f;
            const Vec4 c = colour(b != BlendMode::Alpha || unit(rng) < 0.5f);
            std::vector<ScreenVertex> v;
            for (int k = 0; k < n; ++k) {
                const float a = turn + 6.2832f * k / n;
                v.push_back(
                    {{cx + rx * std::cos(a), cy + ry * std::sin(a)}, gradients ? colour(c.a == 1) : c});
            }
            list.addPolygon(v.data(), n, depth(rng), b);
        } else if (kind < 0.92f) {
            list.addGlow({x(rng), y(rng)}, 2 + unit(rng) * 20 * s, colour(false), depth(rng),
                         unit(rng) < 0.5f ? BlendMode::Alpha : BlendMode::Additive);
        } else {
            Raster::MistShape m;
            m.x0 = x(rng);
            m.x1 = m.x0 + 10 + unit(rng) * 80 * s;
            m.y1 = y(rng);
            m.y0 = m.y1 - 5 - unit(rng) * 30 * s;
            m.waveHeight = unit(rng) * 8;
            m.waveLength = 20;
            list.addMist(m, colour(false), depth(rng), BlendMode::Alpha);
        }
    }
}

std::vector<uint32_t> draw(DrawList& list, bool occlusion, int w = kW, int h = kH) {
    RasterBuffer buffer(w, h);
    buffer.raster().clear({255, 0, 255, 255});  // shows through wherever something is wrongly left out
    list.setOcclusion(occlusion);
    list.submit(buffer.raster());
    std::vector<uint32_t> px;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) px.push_back(buffer.raster().pixel(xx, yy));
    return px;
}

int largestChannelDifference(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d,
                     std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

}  // namespace

TEST(Occlusion, RandomListsDrawTheSamePictureAsPaintingEverything) {
    // To the pixel, shaded corners and soft glows included.
    size_t hidden = 0, items = 0;
    for (const bool gradients : {false, true})
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (gradients ? " shaded" : " flat"));
            std::mt19937 rng(seed);
            DrawList list;
            randomList(list, rng, gradients);
            const auto painted = draw(list, false);
            const auto planned = draw(list, true);
            hidden += list.hiddenCount();
            items += list.itemCount();
            int worst = 0;
            for (size_t i = 0; i < painted.size(); ++i)
                worst = std::max(worst, largestChannelDifference(painted[i], planned[i]));
            EXPECT_EQ(worst, 0);
        }
    // The fixtures are crowded enough that some shapes are wholly hidden.
    EXPECT_GT(hidden, items / 200);
}

TEST(Occlusion, LargeListsDrawTheSamePictureAsPaintingEverything) {
    // Frames eight times the size, so about half the polygons are large enough to be planned row by row and
    // add what they cover; up to a dozen corners each.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        DrawList list;
        randomList(list, rng, seed % 3 == 0, 8, 12);
        EXPECT_EQ(draw(list, true, 8 * kW, 8 * kH), draw(list, false, 8 * kW, 8 * kH));
    }
}

TEST(Occlusion, ShapesBehindANearerOpaqueOneAreLeftOut) {
    DrawList list;
    list.begin(SDL_Rect{0, 0, kW, kH});
    const ScreenVertex far[4] = {{{10, 10}, Vec4(1, 0, 0, 1)},
                                 {{50, 12}, Vec4(1, 0, 0, 1)},
                                 {{45, 40}, Vec4(1, 0, 0, 1)},
                                 {{12, 35}, Vec4(1, 0, 0, 1)}};
    list.addPolygon(far, 4, 30, BlendMode::Opaque);
    list.addGlow({30, 30}, 8, Vec4(1, 1, 0, 0.5f), 20, BlendMode::Additive);
    list.addRect(0, 0, kW, kH, Vec4(0, 0, 1, 0.5f), 15, BlendMode::Alpha);  // see-through: hides nothing
    list.addRect(5, 5, 60, 45, Vec4(0, 1, 0, 1), 10, BlendMode::Opaque);
    list.addRect(0, 0, kW, 30, Vec4(1, 1, 1, 1), 1, BlendMode::Additive);  // adds light: hides nothing
    const auto px = draw(list, true);
    EXPECT_EQ(list.hiddenCount(), 2u);  // the polygon and the glow
    EXPECT_EQ(px, draw(list, false));
}

TEST(Occlusion, MistSeenBetweenNearerShapesIsThePictureOfPaintingItWhole) {
    // Mist is drawn only through the uncovered runs of its rows: runs starting at every offset from its left
    // end (its columns are worked out in pairs), a post down its middle, a slope eating into its bottom rows
    // (large enough to be planned row by row).
    constexpr int w = 640, h = 320;
    for (const BlendMode blend : {BlendMode::Alpha, BlendMode::Additive})
        for (int offset = 0; offset < 4; ++offset) {
            SCOPED_TRACE("offset " + std::to_string(offset) + (blend == BlendMode::Additive ? " added" : ""));
            const float off = static_cast<float>(offset);
            DrawList list;
            list.begin(SDL_Rect{0, 0, w, h});
            for (int k = 0; k < h; ++k)
                list.background().push_back(SDL_Color{20, 30, static_cast<Uint8>(k), 255});
            Raster::MistShape m;
            m.x0 = 20.3f;
            m.x1 = 300.0f;
            m.y0 = 30;
            m.y1 = 140;
            m.waveHeight = 10;
            m.waveLength = 17;
            m.phase = 0.7f + off;
            list.addMist(m, Vec4(0.8f, 0.7f, 0.9f, 0.6f), 40, blend);
            list.addRect(0, 0, 20 + off, h, Vec4(0.1f, 0.1f, 0.1f, 1), 5, BlendMode::Opaque);
            list.addRect(100 + off, 0, 120, h, Vec4(0.2f, 0.1f, 0, 1), 5, BlendMode::Opaque);
            const ScreenVertex slope[4] = {{{0, 110}, Vec4(0, 0, 0, 1)},
                                           {{w, 60 + off}, Vec4(0, 0, 0, 1)},
                                           {{w, h + 4}, Vec4(0, 0, 0, 1)},
                                           {{0, h + 4}, Vec4(0, 0, 0, 1)}};
            list.addPolygon(slope, 4, 3, BlendMode::Opaque);
            EXPECT_EQ(draw(list, true, w, h), draw(list, false, w, h));
        }
}

TEST(Occlusion, RowCoverageMergesRunsAndOnlyEverUnderstates) {
    RowCoverage c;
    c.reset(SDL_Rect{0, 0, 100, 2});
    auto gaps = [&](int y, int x0, int x1) {
        std::vector<std::pair<int, int>> g;
        c.forEachGap(y, x0, x1, [&](int a, int b) { g.emplace_back(a, b); });
        return g;
    };
    c.add(0, 10, 20);
    c.add(0, 20, 30);  // touching: one run
    c.add(0, 50, 60);
    EXPECT_TRUE(c.covers(0, 12, 30));
    EXPECT_FALSE(c.covers(0, 12, 31));
    EXPECT_EQ(gaps(0, 0, 100), (std::vector<std::pair<int, int>>{{0, 10}, {30, 50}, {60, 100}}));
    EXPECT_TRUE(c.rowEmpty(1));
    EXPECT_EQ(gaps(5, 3, 8),
              (std::vector<std::pair<int, int>>{{3, 8}}));  // outside the area: nothing covered
    // More separate runs than a row keeps: the shortest are forgotten, never invented.
    for (int k = 0; k < 12; ++k) c.add(1, k * 8, k * 8 + 1 + k % 4);
    for (int x = 0; x < 100; ++x) {
        const bool added = x < 96 && x % 8 < 1 + (x / 8) % 4;
        if (!added) {
            EXPECT_FALSE(c.covers(1, x, x + 1)) << x;
        }
    }
    EXPECT_TRUE(c.covers(1, 3 * 8, 3 * 8 + 4));  // a longest run is kept
    // Clamped to the area.
    c.add(0, -50, 5);
    EXPECT_EQ(gaps(0, 0, 10), (std::vector<std::pair<int, int>>{{5, 10}}));
}

TEST(Occlusion, RowCoveragePlansRectanglesAsRowByRowAddingDoes) {
    // Stacks of rows covered alike (walked once, then taken over) broken by rows covered otherwise, rows
    // with no room for another run, and rectangles reaching past the area: the gaps reported and the coverage
    // left must be those of asking and adding row after row.
    using Gaps = std::vector<std::pair<int, int>>;
    auto rowGaps = [](const RowCoverage& c, int y, int x0, int x1) {
        Gaps g;
        c.forEachGap(y, x0, x1, [&](int a, int b) { g.emplace_back(a, b); });
        return g;
    };
    constexpr int w = 120, h = 40;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> px(-10, w + 10), py(-5, h + 5), tall(0, 12);
        RowCoverage planned, added;
        planned.reset(SDL_Rect{0, 0, w, h});
        added.reset(SDL_Rect{0, 0, w, h});
        for (int r = 0; r < 40; ++r) {
            int x0 = px(rng), x1 = px(rng);
            if (x1 < x0) std::swap(x0, x1);
            const int y0 = py(rng), y1 = y0 + tall(rng) * (r % 3 == 0 ? 3 : 1);
            const bool fill = r % 4 != 3;
            std::vector<Gaps> want, got;
            std::vector<bool> same;
            for (int y = y0; y < y1; ++y) {
                want.push_back(rowGaps(added, y, x0, x1));
                if (fill) added.add(y, x0, x1);
            }
            planned.planRect(
                y0, y1, x0, x1, fill,
                [&](int y, int a, int b) {
                    if (got.size() <= static_cast<size_t>(y - y0))
                        got.resize(static_cast<size_t>(y - y0 + 1));
                    got[static_cast<size_t>(y - y0)].emplace_back(a, b);
                },
                [&](int y, bool sameAsAbove) {
                    got.resize(static_cast<size_t>(y - y0 + 1));
                    if (sameAsAbove) {
                        ASSERT_GE(got.size(), 2u) << "the first row has no row above";
                        got.back() = got[got.size() - 2];
                    }
                    same.push_back(sameAsAbove);
                });
            EXPECT_EQ(got, want) << "rectangle " << r;
            EXPECT_EQ(same.size(), static_cast<size_t>(std::max(0, y1 - y0)));
            for (int y = -1; y <= h; ++y)
                EXPECT_EQ(rowGaps(planned, y, -5, w + 5), rowGaps(added, y, -5, w + 5));
            for (int y = 0; y < h; y += 7)
                EXPECT_EQ(planned.mayCover(SDL_Rect{0, y, w, 7}), added.mayCover(SDL_Rect{0, y, w, 7}));
        }
    }
}

TEST_F(RenderFixture, ABoxWhollyBehindANearerOneIsNotDrawn) {
    tw.load(
        scene({cameraNode(true, {{"clearFlags", "Skybox"}}), boxNode("Far", {-3, 0, 0}, "materials/test_red"),
               boxNode("Near", {0, 0, 0}, "materials/test_white", {{"size", {1, 3, 3}}})}));
    tw.step(1);
    EXPECT_GE(rs().lastFrame().hidden, 1u);
    EXPECT_EQ(count(0xFF0000), 0);
    EXPECT_EQ(pixel(640, 360), 0xFFFFFFu);
}

}  // namespace gloam::test

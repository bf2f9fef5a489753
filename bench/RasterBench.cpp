// The rasteriser's pixel kernels one by one on a 1280x720 frame, four pixels a step (/0) against eight
// (/1, where the processor has AVX2): what each wider kernel gains.
//   gloam_bench --benchmark_filter=RasterKernel
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/Raster.h"

namespace gloam {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Runs draw over a grey frame with the kernels the benchmark's argument asks for.
template <class Draw>
void runKernel(benchmark::State& state, Draw&& draw) {
    const bool before = Raster::wideKernels();
    if (Raster::useWideKernels(state.range(0) != 0) != (state.range(0) != 0)) {
        Raster::useWideKernels(before);
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    RasterBuffer buffer(kWidth, kHeight);
    Raster& r = buffer.raster();
    r.clear({70, 80, 100, 255});
    for (auto _ : state) {
        draw(r);
        benchmark::ClobberMemory();
    }
    Raster::useWideKernels(before);
}

// A band across the frame, as the graveyard's mist lies.
Raster::MistShape graveyardMist() {
    Raster::MistShape band;
    band.x0 = 0;
    band.x1 = kWidth;
    band.y0 = 420;
    band.y1 = 620;
    band.waveHeight = 40;
    return band;
}

void RasterKernelMist(benchmark::State& state) {
    // The graveyard's band, blended; the frame saturates toward the mist colour,
    // which changes nothing of the work.
    Raster::MistShape band = graveyardMist();
    runKernel(state, [&](Raster& r) {
        band.phase += 1.0f;
        r.mist(band, {190, 200, 220, 90}, BlendMode::Alpha);
    });
}
BENCHMARK(RasterKernelMist)->Arg(0)->Arg(1);

void RasterKernelMistPieces(benchmark::State& state) {
    // The same band seen between nearer shapes, as the draw list hands it over: every row cut into the
    // runs that three posts leave uncovered, each run a call of its own.
    Raster::MistShape band = graveyardMist();
    constexpr int gaps[][2] = {{0, 380}, {420, 840}, {900, 1280}};
    runKernel(state, [&](Raster& r) {
        band.phase += 1.0f;
        for (int y = 380; y < 620; ++y)
            for (const auto& g : gaps) {
                const SDL_Rect piece{g[0], y, g[1] - g[0], 1};
                r.setClip(&piece);
                r.mist(band, {190, 200, 220, 90}, BlendMode::Alpha);
            }
        r.setClip(nullptr);
    });
}
BENCHMARK(RasterKernelMistPieces)->Arg(0)->Arg(1);

void RasterKernelGlow(benchmark::State& state) {
    runKernel(state, [](Raster& r) {
        r.glow(640.3f, 360.7f, 180.0f, {255, 150, 60, 120}, BlendMode::Additive);
        r.glow(300.3f, 200.7f, 120.0f, {120, 200, 255, 140}, BlendMode::Alpha);
    });
}
BENCHMARK(RasterKernelGlow)->Arg(0)->Arg(1);

void RasterKernelCover(benchmark::State& state) {
    // A translucent round button 220 pixels across: a disc's coverage with soft edges.
    constexpr int kSize = 220;
    RasterImage disc(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f);
            const float a = std::clamp(kSize / 2.0f - d, 0.0f, 1.0f);
            disc.pixels[static_cast<size_t>(y) * kSize + x] = static_cast<uint32_t>(a * 255.0f + 0.5f) << 24;
        }
    runKernel(state, [&](Raster& r) { r.cover(disc, SDL_Rect{500, 300, kSize, kSize}, {40, 40, 50, 153}); });
}
BENCHMARK(RasterKernelCover)->Arg(0)->Arg(1);

void RasterKernelImage(benchmark::State& state) {
    // An image with soft edges (half of its texels partly transparent), faded in.
    RasterImage image(400, 200);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0x00C08040u | (static_cast<uint32_t>(i * 7 % 256) << 24);
    runKernel(state, [&](Raster& r) {
        r.blit(image, SDL_Rect{0, 0, 400, 200}, SDL_Rect{100, 100, 400, 200}, {255, 255, 255, 200});
    });
}
BENCHMARK(RasterKernelImage)->Arg(0)->Arg(1);

void RasterKernelRectangles(benchmark::State& state) {
    runKernel(state, [](Raster& r) {
        r.fillRect(SDL_Rect{0, 0, kWidth, kHeight}, {20, 30, 60, 100}, BlendMode::Alpha);
        r.fillRect(SDL_Rect{0, 0, kWidth, kHeight / 2}, {20, 10, 5, 255}, BlendMode::Additive);
    });
}
BENCHMARK(RasterKernelRectangles)->Arg(0)->Arg(1);

void RasterKernelFadingPolygon(benchmark::State& state) {
    // A halo: one colour, its opacity falling from the middle to the rim.
    const SDL_Color in{255, 220, 160, 200}, out{255, 220, 160, 0};
    const SDL_Vertex v[4] = {{{200, 200}, out, {0, 0}},
                             {{1000, 180}, in, {0, 0}},
                             {{1080, 560}, out, {0, 0}},
                             {{260, 600}, in, {0, 0}}};
    runKernel(state, [&](Raster& r) { r.fillPolygon(v, 4, BlendMode::Alpha); });
}
BENCHMARK(RasterKernelFadingPolygon)->Arg(0)->Arg(1);

void RasterKernelSmallFaces(benchmark::State& state) {
    // The 3D pass's small opaque faces: quads 6 to 70 pixels wide scattered over the frame.
    std::vector<SDL_Vertex> quads;
    for (int i = 0; i < 400; ++i) {
        const float x = static_cast<float>(i * 37 % (kWidth - 80)),
                    y = static_cast<float>(i * 53 % (kHeight - 40));
        const float w = 6.0f + static_cast<float>(i * 13 % 64), h = 4.0f + static_cast<float>(i % 30);
        const SDL_Color c{uint8_t(i * 3), uint8_t(i * 7), uint8_t(i * 11), 255};
        for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {w, 0.3f}, {w - 0.5f, h}, {0.2f, h - 0.4f}})
            quads.push_back({{x + dx, y + dy}, c, {0, 0}});
    }
    runKernel(state, [&](Raster& r) {
        for (size_t i = 0; i < quads.size(); i += 4) r.fillPolygon(&quads[i], 4, BlendMode::Opaque);
    });
}
BENCHMARK(RasterKernelSmallFaces)->Arg(0)->Arg(1);

void RasterKernelTinyTriangles(benchmark::State& state) {
    // What a frame's meshes mostly are: one-colour triangles a few pixels across, about five rows of four
    // pixels each, in depth order all over the frame; one in eight of them glowing (added).
    std::vector<SDL_Vertex> triangles;
    for (int i = 0; i < 1500; ++i) {
        const float x = static_cast<float>(i * 677 % (kWidth - 16)) + 0.37f * static_cast<float>(i % 3),
                    y = static_cast<float>(i * 331 % (kHeight - 16)) + 0.21f * static_cast<float>(i % 5);
        const float s = 2.0f + static_cast<float>(i * 7 % 50) / 10.0f;
        const SDL_Color c{uint8_t(i * 3), uint8_t(i * 7), uint8_t(i * 11), uint8_t(i % 8 == 0 ? 140 : 255)};
        for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {s, 0.4f * s}, {0.3f * s, s}})
            triangles.push_back({{x + dx, y + dy}, c, {0, 0}});
    }
    runKernel(state, [&](Raster& r) {
        for (size_t i = 0; i < triangles.size(); i += 3)
            r.fillPolygon(&triangles[i], 3, i % 24 == 0 ? BlendMode::Additive : BlendMode::Opaque);
    });
}
BENCHMARK(RasterKernelTinyTriangles)->Arg(0)->Arg(1);

}  // namespace
}  // namespace gloam

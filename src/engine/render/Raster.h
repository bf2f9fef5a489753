#pragma once
// Drawing straight into a frame's pixels: rectangles, convex polygons with flat or interpolated colour,
// images with straight alpha, textured triangles. Everything the 3D pass and the UI show goes through here,
// into the window's surface or the headless frame alike, so both look the same to the pixel.
//
// Pixels are 32-bit 0x00RRGGBB. A pixel is covered when its centre lies inside a shape, left and top edges
// included, right and bottom ones not: shapes sharing an edge tile without gaps or doubly blended pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace gloam {

// Coordinates beyond this many pixels are clamped to it before they become int pixels, so shapes scaled or
// animated far off the screen never overflow a conversion.
inline constexpr float kFarPixel = 1e7f;

// The nearest whole pixel of a coordinate, clamped as above.
inline int roundToPixel(float v) {
    return static_cast<int>(std::lround(math::clampFinite(v, -kFarPixel, kFarPixel)));
}

// Calls edge(a, b, h) for each edge of a polygon taken top to bottom (a the upper end, h > 0 its height;
// level edges are skipped) and gives the polygon's extent in y. The rasteriser and the draw list's occlusion
// plan both walk edges through this, so the plan sees the very crossings the rasteriser fills. (Small flat
// polygons make the same edges eight at a time in Raster.cpp's flatPolygonWide: change both together.)
template <class EdgeFn>
void forEachEdgeDownwards(const SDL_Vertex* v, int n, float& minY, float& maxY, EdgeFn&& edge) {
    minY = maxY = v[0].position.y;
    for (int i = 0; i < n; ++i) {
        const SDL_Vertex* a = &v[i];
        // The next vertex without a division: this runs for every edge of every polygon drawn.
        const SDL_Vertex* b = &v[i + 1 < n ? i + 1 : 0];
        minY = std::min(minY, a->position.y);
        maxY = std::max(maxY, a->position.y);
        if (a->position.y > b->position.y) std::swap(a, b);
        const float h = b->position.y - a->position.y;
        if (h > 0) edge(*a, *b, h);
    }
}

// An image for drawing: 0xAARRGGBB pixels, straight (not premultiplied) alpha, rows of `width`.
struct RasterImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    RasterImage() = default;
    RasterImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
};

struct CoverageRuns;
struct ImageRuns;

class Raster {
  public:
    Raster() = default;
    // A view of pixels someone else owns; pitch counts pixels.
    Raster(uint32_t* pixels, int width, int height, int pitch);

    int width() const { return width_; }
    int height() const { return height_; }
    bool valid() const { return pixels_ != nullptr && width_ > 0 && height_ > 0; }
    uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * pitch_ + x] & 0x00FFFFFFu; }
    const uint32_t* row(int y) const { return pixels_ + static_cast<size_t>(y) * pitch_; }

    // Nothing outside the clip rectangle is drawn; null clips to the whole frame.
    void setClip(const SDL_Rect* clip);
    const SDL_Rect& clip() const { return clip_; }

    void clear(SDL_Color c);
    void fillRect(const SDL_Rect& r, SDL_Color c, BlendMode blend);
    // A rectangle in fractional pixels: the pixels whose centres it holds.
    void fillRect(float x0, float y0, float x1, float y1, SDL_Color c, BlendMode blend);
    // A convex polygon, vertices in order (either winding); colours interpolate unless all are equal.
    void fillPolygon(const SDL_Vertex* v, int n, BlendMode blend);
    // Triangles by index (or consecutive vertices when indices is null), coloured and, with an image,
    // textured: its texel at the interpolated coordinate (0..1 across the image) times the colour.
    void fillTriangles(const SDL_Vertex* v, int vertexCount, const int* indices, int indexCount,
                       const RasterImage* image);
    // Part of an image (src, in its pixels) onto dst, scaled to the nearest texel when sizes differ, its
    // colour and alpha multiplied by tint, blended by alpha.
    void blit(const RasterImage& image, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color tint);
    // Colour c at the coverage held in the alpha of an image of dst's size placed at dst (the cached rounded
    // shapes of the UI): fully covered runs are filled like a rectangle, edges blended pixel by pixel.
    void cover(const RasterImage& coverage, const SDL_Rect& dst, SDL_Color c);
    // The whole of another raster scaled onto this one's full frame (a lower render scale shown full size).
    void stretchFrom(const Raster& source);
    // A soft round glow centred at (cx, cy): colour c at its alpha in the middle, fading linearly to nothing
    // at radius r pixels, alpha-blended or added. Only the pixels inside the circle are touched.
    void glow(float cx, float cy, float r, SDL_Color c, BlendMode blend);
    // A band of mist over the columns [x0, x1): its lower edge at y1, its upper edge rolling up to waveHeight
    // pixels above y0 in waves of about waveLength pixels, shifted along by phase pixels. Densest a third of
    // the way down, thinning to nothing at both edges; colour c at most at its alpha.
    struct MistShape {
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        float phase = 0, waveLength = 200, waveHeight = 0;
    };
    void mist(const MistShape& band, SDL_Color c, BlendMode blend);

    // The pixel kernels take eight pixels a step where the processor has the instructions for it (AVX2,
    // found at start-up) and four elsewhere, with the same integer arithmetic, so both give the same pixels.
    // Tests turn the wide kernels off and on to compare them; asking for them where the processor lacks
    // them leaves them off. Gives whether they are in use afterwards.
    static bool useWideKernels(bool on);
    static bool wideKernels();
    // Colour c over a shape kept as coverage runs, its top-left corner at (left, top): the same pixels as
    // cover() with that coverage as an image, but uncovered pixels are never visited and fully covered runs
    // are blended at one weight.
    void coverRuns(const CoverageRuns& shape, int left, int top, SDL_Color c);
    // Part of an image onto dst as blit() draws it, its transparent texels skipped and its opaque ones
    // copied by the runs found once for the image (runs made from that very image).
    void blitRuns(const RasterImage& image, const ImageRuns& runs, const SDL_Rect& src, const SDL_Rect& dst,
                  SDL_Color tint);

  private:
    uint32_t* at(int x, int y) { return pixels_ + static_cast<size_t>(y) * pitch_ + x; }
    // One colour over pixels [x0, x1) of rows [y0, y1), as much of them as the clip holds.
    void span(int y0, int y1, int x0, int x1, uint32_t rgb, int alpha, BlendMode blend);
    // One colour over pixels [x0, x0 + n) of row y at a weight (0..256) per pixel.
    void weightedSpan(int y, int x0, int n, uint32_t rgb, const uint16_t* weights, BlendMode blend);

    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    SDL_Rect clip_{0, 0, 0, 0};
};

// A raster with its own pixels (the lower-resolution 3D pass, tests).
class RasterBuffer {
  public:
    RasterBuffer() = default;
    RasterBuffer(int width, int height) { resize(width, height); }
    void resize(int width, int height);
    Raster& raster() { return raster_; }
    const Raster& raster() const { return raster_; }

  private:
    std::vector<uint32_t> pixels_;
    Raster raster_;
};

// A shape's coverage (0 none .. 255 full) kept as runs along each row, so drawing it touches only the
// pixels it covers: the UI's rounded shapes, whose insides are mostly fully covered.
struct CoverageRuns {
    struct Run {
        int x = 0, n = 0;  // pixels [x, x + n) of the row
        int edge = -1;     // -1: fully covered; else where its n coverage bytes start in edges
    };
    int width = 0, height = 0;
    std::vector<uint32_t> rows;  // row y's runs are runs[rows[y]] .. runs[rows[y + 1] - 1]
    std::vector<Run> runs;
    std::vector<uint8_t> edges;

    CoverageRuns() = default;
    // From one coverage byte per pixel, rows of w.
    CoverageRuns(const uint8_t* coverage, int w, int h);
    bool empty() const { return width <= 0 || height <= 0; }
};

// Where an image's texels are transparent, opaque or in between, as runs along each of its rows: drawing it
// skips the first, copies the second and blends only the rest.
struct ImageRuns {
    enum Kind : uint8_t { Opaque, Partial };
    struct Run {
        int x = 0, n = 0;
        Kind kind = Partial;
    };
    int width = 0, height = 0;
    std::vector<uint32_t> rows;  // as in CoverageRuns
    std::vector<Run> runs;

    ImageRuns() = default;
    explicit ImageRuns(const RasterImage& image);
    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace gloam

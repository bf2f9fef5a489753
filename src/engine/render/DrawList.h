#pragma once
// The painter's list of one camera's frame: screen-space polygons and rectangles with a depth each, drawn far
// to near with SDL_RenderGeometry (rectangles that stay axis-aligned on screen, the common case of a side
// view, go through SDL_RenderFillRect, which fills many times faster). The same calls draw into a window or a
// surface.
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace gloam {

// A screen vertex while it is still being clipped: pixels (y down) and colour in 0..1.
struct ScreenVertex {
    Vec2 p;
    Vec4 c;
};

class DrawList {
  public:
    // Pixels outside this rectangle are never drawn; polygons are cut to it plus a small guard band, which
    // also keeps SDL's fixed-point rasteriser away from huge coordinates.
    void begin(const SDL_Rect& clip);
    // A convex polygon (3 or more vertices, fan order). depth: larger draws earlier.
    void addPolygon(const ScreenVertex* v, int n, float depth, BlendMode blend);
    // A solid axis-aligned rectangle in pixels.
    void addRect(float x0, float y0, float x1, float y1, const Vec4& colour, float depth, BlendMode blend);

    // Sorts far to near (ties keep insertion order, so results never depend on the sort) and draws.
    void submit(SDL_Renderer* renderer);

    size_t itemCount() const { return items_.size(); }
    size_t rectCount() const { return rects_; }
    // Bounding-box pixels of the polygons queued: what SDL's triangle filler walks over.
    double polygonPixels() const { return polygonPixels_; }

  private:
    struct Item {
        float depth;
        uint32_t seq;
        uint32_t first;  // polygons: first vertex; rects: index into rectList_
        uint16_t count;  // polygon vertex count; 0 for a rect
        uint8_t blend;
    };
    static SDL_Color toColor(const Vec4& c);
    void fillRect(SDL_Renderer* r, const SDL_Rect& rect, bool opaque);
    void pushPolygon(const ScreenVertex* poly, int count, const Vec4* uniform, float depth, BlendMode blend);
    static constexpr float kLargePolygon = 3000.0f;  // bounding-box pixels above which addLargePolygon pays
    void addLargePolygon(const ScreenVertex* poly, int count, const Vec4& colour, float depth);

    SDL_Rect clip_{0, 0, 0, 0};
    std::vector<Item> items_;
    std::vector<SDL_Vertex> vertices_;
    struct RectData {
        SDL_Rect r;
        SDL_Color c;
    };
    std::vector<RectData> rectList_;

    std::vector<ScreenVertex> scratchA_, scratchB_, bandIn_, bandTmp_, band_, piece_;
    std::vector<int> indices_;
    std::vector<SDL_Vertex> batch_;
    std::vector<SDL_Rect> strips_;
    size_t rects_ = 0;
    double polygonPixels_ = 0;
};

}  // namespace gloam

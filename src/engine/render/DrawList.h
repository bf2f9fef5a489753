#pragma once
// The painter's list of one camera's frame: screen-space polygons and rectangles with a depth each, drawn far
// to near into the frame's raster (polygons that stay axis-aligned rectangles on screen, the common case of a
// side view, are kept as rectangles, the cheapest thing to fill). Before drawing, the list is walked near to
// far to find what nearer opaque shapes will paint over: those pixels are not filled at all, and a shape
// wholly behind others is not drawn. The picture is the one painting everything far to near would give.
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Raster.h"
#include "engine/render/RowCoverage.h"

namespace gloam {

// A screen vertex while it is still being clipped: pixels (y down) and colour in 0..1.
struct ScreenVertex {
    Vec2 p;
    Vec4 c;
};

class DrawList {
  public:
    // Pixels outside this rectangle are never drawn; polygons are cut to it plus a small guard band, which
    // keeps the rasteriser's arithmetic away from huge coordinates.
    void begin(const SDL_Rect& clip);
    // A convex polygon (3 or more vertices, fan order). depth: larger draws earlier.
    void addPolygon(const ScreenVertex* v, int n, float depth, BlendMode blend);
    // A solid axis-aligned rectangle in pixels.
    void addRect(float x0, float y0, float x1, float y1, const Vec4& colour, float depth, BlendMode blend);
    // A soft round glow (Raster::glow) of radius r pixels; skipped when it lies wholly outside the clip.
    void addGlow(const Vec2& centre, float r, const Vec4& colour, float depth, BlendMode blend);
    // A band of mist (Raster::mist).
    void addMist(const Raster::MistShape& band, const Vec4& colour, float depth, BlendMode blend);

    // One colour per row of the clip rectangle (top first) painted under everything, where nothing opaque
    // covers it: the sky. Cleared by begin.
    std::vector<SDL_Color>& background() { return background_; }

    // Sorts far to near (ties keep insertion order, so results never depend on the sort) and draws.
    void submit(Raster& target);
    // Off draws every item whole, far to near: the plain painter's algorithm, to compare against.
    void setOcclusion(bool on) { occlusion_ = on; }

    size_t itemCount() const { return items_.size(); }
    // Items of the last submit left out because nearer opaque shapes hid them.
    size_t hiddenCount() const { return hidden_; }
    size_t rectCount() const { return rects_; }
    // Bounding-box pixels of the polygons queued (a measure of the fill work).
    double polygonPixels() const { return polygonPixels_; }

  private:
    enum class Kind : uint8_t { Polygon, Rect, Glow, Mist };
    struct Item {
        float depth;
        uint32_t first;  // polygons: first vertex; others: index into their list
        uint16_t count;  // polygon vertex count
        uint8_t blend;
        Kind kind;
    };
    // How much of an item the last submit drew: all of it, nothing, or the pieces
    // [first, first + count) of pieces_ (rectangles to fill for a rectangle, clip rectangles for the rest).
    enum class Shown : uint8_t { Whole, Hidden, Pieces };
    struct Plan {
        uint32_t first = 0, count = 0;
        Shown shown = Shown::Whole;
    };
    static SDL_Color toColor(const Vec4& c);
    void sortItems();
    void planItem(const Item& it, Plan& plan);
    // Asks for the memory the planning walk will read a few items after the k-th of order_.
    void prefetchForPlan(size_t k) const;
    // The pieces of a row just pushed from rowFirst on extend the row above's downwards when they are the
    // same runs (and are dropped); otherwise they become the ones the next row is compared with.
    void mergeRowPieces(size_t rowFirst, size_t& prevFirst, size_t& prevCount);
    void drawItem(Raster& target, const Item& it) const;
    void drawBackground(Raster& target) const;
    void pushPolygon(const ScreenVertex* poly, int count, const Vec4* uniform, float depth, BlendMode blend);

    SDL_Rect clip_{0, 0, 0, 0};
    std::vector<Item> items_;
    std::vector<SDL_Vertex> vertices_;
    struct RectData {
        SDL_Rect r;
        SDL_Color c;
    };
    std::vector<RectData> rectList_;
    struct GlowData {
        Vec2 centre;
        float r;
        SDL_Color c;
    };
    std::vector<GlowData> glowList_;
    struct MistData {
        Raster::MistShape band;
        SDL_Color c;
    };
    std::vector<MistData> mistList_;

    std::vector<ScreenVertex> scratchA_, scratchB_;
    std::vector<SDL_Color> background_;
    // Sort keys: far to near in the high half, the item's index in the low one.
    std::vector<uint64_t> order_, sortScratch_;
    std::vector<Plan> plans_;
    std::vector<SDL_Rect> pieces_;
    RowCoverage coverage_;
    bool occlusion_ = true;
    size_t hidden_ = 0;
    size_t rects_ = 0;
    double polygonPixels_ = 0;
};

}  // namespace gloam

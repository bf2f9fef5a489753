#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/render/Raster.h"

namespace gloam {

namespace {

constexpr float kGuard = 8.0f;  // pixels beyond the clip rectangle a polygon may reach
// Polygons with a bounding box of fewer pixels than this (about a seventh of a 1280 x 720 frame) are planned
// by the box alone: below it, working out and recording their rows costs more than the pixels behind them
// that their coverage would spare.
constexpr float kSmallPolygon = 131072.0f;
// Opaque rectangles of fewer pixels than this add nothing to the coverage.
constexpr int kSmallRect = 2048;

// Sutherland-Hodgman against one axis-aligned edge: keeps points with sign * (p[axis] - bound) <= 0.
void clipEdge(const std::vector<ScreenVertex>& in, std::vector<ScreenVertex>& out, int axis, float bound,
              float sign) {
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const ScreenVertex& a = in[i];
        const ScreenVertex& b = in[(i + 1) % n];
        const float da = sign * (a.p[axis] - bound), db = sign * (b.p[axis] - bound);
        if (da <= 0) out.push_back(a);
        if ((da <= 0) != (db <= 0)) {
            const float t = da / (da - db);
            out.push_back({a.p + (b.p - a.p) * t, a.c + (b.c - a.c) * t});
        }
    }
}

// First pixel whose centre is at or right of (below) v, the rasteriser's own rule: the covered pixels of
// [a, b) are firstPixel(a) .. firstPixel(b) - 1.
inline int firstPixel(float v) {
    // std::ceil by hand: within the clamp every value fits an int, and the library call would cost more
    // than the rest of a row's planning.
    const float c = math::clampFinite(v, -kFarPixel, kFarPixel) - 0.5f;
    const int t = static_cast<int>(c);
    return t + (static_cast<float>(t) < c);
}

// The rows and row spans the rasteriser fills for a polygon, found the way Raster::fillPolygon finds them
// (pixel centres, each edge taken top to bottom and crossing the rows [first(top), first(bottom)), the
// extreme crossings of a row), so a plan built from them leaves out exactly the pixels the polygon would have
// painted.
class PolygonRows {
  public:
    // False when the rasteriser would draw nothing.
    bool setup(const SDL_Vertex* v, int n) {
        edges_.clear();
        float minY = 0, maxY = 0;
        forEachEdgeDownwards(v, n, minY, maxY, [&](const SDL_Vertex& a, const SDL_Vertex& b, float h) {
            edges_.push_back({a.position.y, a.position.x, (b.position.x - a.position.x) / h,
                              firstPixel(a.position.y), firstPixel(b.position.y)});
        });
        y0 = firstPixel(minY);
        y1 = firstPixel(maxY);
        bandStart_ = bandEnd_ = 0;
        return maxY > minY && edges_.size() >= 2;
    }
    // The pixels [xs, xe) of row y; false when the row is empty. Cheapest taken row after row: the edges
    // crossing a row are gathered once for each band of rows they all cross.
    bool row(int y, int& xs, int& xe) {
        if (y < bandStart_ || y >= bandEnd_) findBand(y);
        const float yc = static_cast<float>(y) + 0.5f;
        float xl, xr;
        if (active_.size() == 2) {
            const Edge &a = *active_[0], &b = *active_[1];
            const float xa = a.x + (yc - a.top) * a.dx, xb = b.x + (yc - b.top) * b.dx;
            xl = std::min(xa, xb);
            xr = std::max(xa, xb);
        } else {
            xl = std::numeric_limits<float>::infinity();
            xr = -xl;
            for (const Edge* e : active_) {
                const float x = e->x + (yc - e->top) * e->dx;
                xl = std::min(xl, x);
                xr = std::max(xr, x);
            }
        }
        if (!(xr > xl)) return false;
        xs = firstPixel(xl);
        xe = firstPixel(xr);
        return xe > xs;
    }
    int y0 = 0, y1 = 0;

  private:
    struct Edge {
        float top, x, dx;
        int row0, row1;  // the rows it crosses
    };
    // The edges crossing row y, and the rows around it that the same edges cross.
    void findBand(int y) {
        active_.clear();
        bandStart_ = std::numeric_limits<int>::min();
        bandEnd_ = std::numeric_limits<int>::max();
        for (const Edge& e : edges_) {
            if (e.row0 <= y) {
                bandStart_ = std::max(bandStart_, e.row0);
            } else {
                bandEnd_ = std::min(bandEnd_, e.row0);
            }
            if (e.row1 <= y) {
                bandStart_ = std::max(bandStart_, e.row1);
            } else {
                bandEnd_ = std::min(bandEnd_, e.row1);
            }
            if (e.row0 <= y && y < e.row1) active_.push_back(&e);
        }
    }
    std::vector<Edge> edges_;
    std::vector<const Edge*> active_;
    int bandStart_ = 0, bandEnd_ = 0;
};

}  // namespace

SDL_Color DrawList::toColor(const Vec4& c) {
    auto q = [](float v) { return static_cast<Uint8>(math::clamp01(v) * 255.0f + 0.5f); };
    return SDL_Color{q(c.r), q(c.g), q(c.b), q(c.a)};
}

void DrawList::begin(const SDL_Rect& clip) {
    clip_ = clip;
    items_.clear();
    vertices_.clear();
    rectList_.clear();
    glowList_.clear();
    mistList_.clear();
    background_.clear();
    rects_ = 0;
    polygonPixels_ = 0;
}

void DrawList::addPolygon(const ScreenVertex* v, int n, float depth, BlendMode blend) {
    // A NaN depth would break the sort's ordering; NaN or infinite corners would reach the rasteriser.
    if (n < 3 || !std::isfinite(depth)) return;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i].p.x) || !std::isfinite(v[i].p.y)) return;
    const float x0 = clip_.x - kGuard, y0 = clip_.y - kGuard;
    const float x1 = clip_.x + clip_.w + kGuard, y1 = clip_.y + clip_.h + kGuard;
    float minX = v[0].p.x, maxX = minX, minY = v[0].p.y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, v[i].p.x);
        maxX = std::max(maxX, v[i].p.x);
        minY = std::min(minY, v[i].p.y);
        maxY = std::max(maxY, v[i].p.y);
    }
    if (maxX < clip_.x || minX > clip_.x + clip_.w || maxY < clip_.y || minY > clip_.y + clip_.h) return;
    if (!(maxX - minX > 0.01f) || !(maxY - minY > 0.01f)) return;  // no area, or NaN

    const ScreenVertex* poly = v;
    int count = n;
    if (minX < x0 || maxX > x1 || minY < y0 || maxY > y1) {
        scratchA_.assign(v, v + n);
        clipEdge(scratchA_, scratchB_, 0, x0, -1.0f);
        clipEdge(scratchB_, scratchA_, 0, x1, 1.0f);
        clipEdge(scratchA_, scratchB_, 1, y0, -1.0f);
        clipEdge(scratchB_, scratchA_, 1, y1, 1.0f);
        if (scratchA_.size() < 3) return;
        poly = scratchA_.data();
        count = static_cast<int>(scratchA_.size());
    }

    // A polygon of one colour fills a row at a time, a shaded one pixel by pixel, and a few levels of
    // difference (fog across one small face) cannot be seen: such polygons take their mean colour.
    Vec4 mean(0);
    Vec4 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < count; ++i) {
        mean += poly[i].c;
        lo = glm::min(lo, poly[i].c);
        hi = glm::max(hi, poly[i].c);
    }
    mean /= static_cast<float>(count);
    const Vec4 spread = hi - lo;
    const bool uniform = std::max({spread.r, spread.g, spread.b, spread.a}) <= 3.5f / 255.0f;

    // A uniformly coloured rectangle aligned with the screen (box faces seen square-on, particles).
    if (count == 4 && uniform) {
        float xs[2] = {poly[0].p.x, 0}, ys[2] = {poly[0].p.y, 0};
        int nx = 1, ny = 1;
        bool aligned = true;
        constexpr float eps = 0.02f;
        for (int i = 1; i < 4 && aligned; ++i) {
            const float x = poly[i].p.x, y = poly[i].p.y;
            if (std::abs(x - xs[0]) > eps) {
                if (nx == 1)
                    xs[nx++] = x;
                else
                    aligned = std::abs(x - xs[1]) <= eps;
            }
            if (std::abs(y - ys[0]) > eps) {
                if (ny == 1)
                    ys[ny++] = y;
                else
                    aligned = aligned && std::abs(y - ys[1]) <= eps;
            }
        }
        if (aligned && nx == 2 && ny == 2) {
            addRect(std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), std::max(xs[0], xs[1]),
                    std::max(ys[0], ys[1]), mean, depth, blend);
            return;
        }
    }

    polygonPixels_ += static_cast<double>(maxX - minX) * (maxY - minY);
    pushPolygon(poly, count, uniform ? &mean : nullptr, depth, blend);
}

void DrawList::pushPolygon(const ScreenVertex* poly, int count, const Vec4* uniform, float depth,
                           BlendMode blend) {
    items_.push_back({depth, static_cast<uint32_t>(vertices_.size()), static_cast<uint16_t>(count),
                      static_cast<uint8_t>(blend), Kind::Polygon});
    const size_t at = vertices_.size();
    vertices_.resize(at + static_cast<size_t>(count));
    SDL_Vertex* out = vertices_.data() + at;
    if (uniform) {
        const SDL_Color one = toColor(*uniform);
        for (int i = 0; i < count; ++i) out[i] = {{poly[i].p.x, poly[i].p.y}, one, {0, 0}};
    } else {
        for (int i = 0; i < count; ++i) out[i] = {{poly[i].p.x, poly[i].p.y}, toColor(poly[i].c), {0, 0}};
    }
}

void DrawList::addRect(float x0, float y0, float x1, float y1, const Vec4& colour, float depth,
                       BlendMode blend) {
    if (!std::isfinite(depth) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
        !std::isfinite(y1))
        return;
    const float lx = static_cast<float>(clip_.x) - 1, hx = static_cast<float>(clip_.x + clip_.w) + 1;
    const float ly = static_cast<float>(clip_.y) - 1, hy = static_cast<float>(clip_.y + clip_.h) + 1;
    x0 = std::clamp(x0, lx, hx);
    x1 = std::clamp(x1, lx, hx);
    y0 = std::clamp(y0, ly, hy);
    y1 = std::clamp(y1, ly, hy);
    // Pixel centres inside [x0, x1) are covered, as the triangle rasteriser would cover them, so neighbouring
    // rectangles tile without gaps or double blending.
    int ix0 = firstPixel(x0), iy0 = firstPixel(y0);
    int ix1 = firstPixel(x1), iy1 = firstPixel(y1);
    ix0 = std::max(ix0, clip_.x);
    iy0 = std::max(iy0, clip_.y);
    ix1 = std::min(ix1, clip_.x + clip_.w);
    iy1 = std::min(iy1, clip_.y + clip_.h);
    if (ix1 <= ix0 || iy1 <= iy0) return;
    const SDL_Color c = toColor(colour);
    if (blend != BlendMode::Opaque && c.a == 0) return;
    items_.push_back(
        {depth, static_cast<uint32_t>(rectList_.size()), 0, static_cast<uint8_t>(blend), Kind::Rect});
    rectList_.push_back({{ix0, iy0, ix1 - ix0, iy1 - iy0}, c});
    ++rects_;
}

void DrawList::addGlow(const Vec2& centre, float r, const Vec4& colour, float depth, BlendMode blend) {
    if (!std::isfinite(depth) || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !(r > 0.5f)) return;
    if (centre.x + r < clip_.x || centre.x - r > clip_.x + clip_.w || centre.y + r < clip_.y ||
        centre.y - r > clip_.y + clip_.h)
        return;
    const SDL_Color c = toColor(colour);
    if (c.a == 0) return;
    items_.push_back(
        {depth, static_cast<uint32_t>(glowList_.size()), 0, static_cast<uint8_t>(blend), Kind::Glow});
    glowList_.push_back({centre, r, c});
}

void DrawList::addMist(const Raster::MistShape& band, const Vec4& colour, float depth, BlendMode blend) {
    if (!std::isfinite(depth) || !(band.x1 > clip_.x) || !(band.x0 < clip_.x + clip_.w) ||
        !(band.y1 > clip_.y) || !(band.y0 - band.waveHeight < clip_.y + clip_.h))
        return;
    const SDL_Color c = toColor(colour);
    if (c.a == 0) return;
    items_.push_back(
        {depth, static_cast<uint32_t>(mistList_.size()), 0, static_cast<uint8_t>(blend), Kind::Mist});
    mistList_.push_back({band, c});
}

void DrawList::sortItems() {
    order_.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        // The depth's bits made to order as unsigned numbers do (+0 for -0, which compares equal to it), then
        // flipped so that farther comes first; the index breaks ties in insertion order.
        uint32_t bits;
        const float d = items_[i].depth + 0.0f;
        std::memcpy(&bits, &d, sizeof bits);
        bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
        order_[i] = (static_cast<uint64_t>(~bits) << 32) | i;
    }
    // Renderers queue their faces in a steady order, so the list often comes already sorted.
    if (std::is_sorted(order_.begin(), order_.end())) return;
    // Otherwise a byte at a time from the depth's lowest, each pass stable: the indices come in order, so
    // ties keep it, and the result is the one sorting the whole keys gives. A byte every key shares (the
    // depths of a frame mostly share their top one) is passed over.
    std::array<std::array<uint32_t, 256>, 4> counts{};
    for (const uint64_t key : order_)
        for (int b = 0; b < 4; ++b) ++counts[b][(key >> (32 + 8 * b)) & 0xFF];
    sortScratch_.resize(order_.size());
    for (int b = 0; b < 4; ++b) {
        std::array<uint32_t, 256>& at = counts[b];
        if (at[(order_[0] >> (32 + 8 * b)) & 0xFF] == order_.size()) continue;
        uint32_t sum = 0;
        for (uint32_t& c : at) sum += std::exchange(c, sum);
        for (const uint64_t key : order_) sortScratch_[at[(key >> (32 + 8 * b)) & 0xFF]++] = key;
        order_.swap(sortScratch_);
    }
}

void DrawList::submit(Raster& target) {
    sortItems();
    hidden_ = 0;
    plans_.assign(items_.size(), Plan{});
    pieces_.clear();
    coverage_.reset(clip_);
    if (occlusion_) {
        for (size_t k = order_.size(); k-- > 0;) {
            prefetchForPlan(k);
            const auto i = static_cast<uint32_t>(order_[k]);
            planItem(items_[i], plans_[i]);
            hidden_ += plans_[i].shown == Shown::Hidden;
        }
    }
    drawBackground(target);
    const SDL_Rect clip = target.clip();
    for (const uint64_t key : order_) {
        const auto i = static_cast<uint32_t>(key);
        const Item& it = items_[i];
        const Plan& plan = plans_[i];
        if (plan.shown == Shown::Whole) {
            drawItem(target, it);
            continue;
        }
        if (plan.shown == Shown::Hidden) continue;
        const auto blend = static_cast<BlendMode>(it.blend);
        if (it.kind == Kind::Rect) {
            for (uint32_t p = plan.first; p < plan.first + plan.count; ++p)
                target.fillRect(pieces_[p], rectList_[it.first].c, blend);
            continue;
        }
        for (uint32_t p = plan.first; p < plan.first + plan.count; ++p) {
            SDL_Rect band;
            if (!SDL_IntersectRect(&pieces_[p], &clip, &band)) continue;
            target.setClip(&band);
            drawItem(target, it);
        }
        target.setClip(&clip);
    }
}

inline void DrawList::prefetchForPlan(size_t k) const {
    // The walk goes by depth, so the items and what they point at come from all over their lists, and after
    // the sleep between frames from memory: the item a few steps on is asked for now, and the vertices or
    // rectangle of one nearer still, whose item was asked for a few steps ago.
    constexpr size_t kItemsAhead = 40, kDataAhead = 20;
    if (k >= kItemsAhead) __builtin_prefetch(&items_[static_cast<uint32_t>(order_[k - kItemsAhead])]);
    if (k < kDataAhead) return;
    const Item& ahead = items_[static_cast<uint32_t>(order_[k - kDataAhead])];
    if (ahead.kind == Kind::Polygon) {
        __builtin_prefetch(&vertices_[ahead.first]);
        __builtin_prefetch(&vertices_[ahead.first + ahead.count - 1u]);
    } else if (ahead.kind == Kind::Rect)
        __builtin_prefetch(&rectList_[ahead.first]);
}

inline void DrawList::mergeRowPieces(size_t rowFirst, size_t& prevFirst, size_t& prevCount) {
    const size_t rowCount = pieces_.size() - rowFirst;
    bool same = rowCount == prevCount && rowCount > 0;
    for (size_t k = 0; same && k < rowCount; ++k)
        same = pieces_[rowFirst + k].x == pieces_[prevFirst + k].x &&
               pieces_[rowFirst + k].w == pieces_[prevFirst + k].w;
    if (same) {
        for (size_t k = 0; k < rowCount; ++k) ++pieces_[prevFirst + k].h;
        pieces_.resize(rowFirst);
    } else {
        prevFirst = rowFirst;
        prevCount = rowCount;
    }
}

void DrawList::planItem(const Item& it, Plan& plan) {
    const int cx0 = clip_.x, cx1 = clip_.x + clip_.w;
    const int cy0 = clip_.y, cy1 = clip_.y + clip_.h;
    const auto blend = static_cast<BlendMode>(it.blend);
    plan.first = static_cast<uint32_t>(pieces_.size());

    if (it.kind == Kind::Rect) {
        const RectData& rd = rectList_[it.first];
        const SDL_Rect& r = rd.r;
        bool opaque = blend == BlendMode::Opaque || (blend == BlendMode::Alpha && rd.c.a == 255);
        opaque = opaque && r.w * r.h >= kSmallRect;
        if (!coverage_.mayCover(r)) {
            if (opaque) coverage_.addRect(r.y, r.y + r.h, r.x, r.x + r.w);
            return;
        }
        bool partial = false;
        size_t rowFirst = pieces_.size(), prevFirst = rowFirst, prevCount = 0;
        coverage_.planRect(
            r.y, r.y + r.h, r.x, r.x + r.w, opaque,
            [&](int y, int a, int b) {
                pieces_.push_back({a, y, b - a, 1});
            },
            [&](int, bool sameAsAbove) {
                if (sameAsAbove) {
                    // The row above's pieces reach down over this one too.
                    for (size_t k = 0; k < prevCount; ++k) ++pieces_[prevFirst + k].h;
                    return;
                }
                partial = partial || pieces_.size() - rowFirst != 1 || pieces_[rowFirst].w != r.w;
                mergeRowPieces(rowFirst, prevFirst, prevCount);
                rowFirst = pieces_.size();
            });
        plan.count = static_cast<uint32_t>(pieces_.size() - plan.first);
        if (!partial) pieces_.resize(plan.first);
        plan.shown = !partial ? Shown::Whole : plan.count == 0 ? Shown::Hidden : Shown::Pieces;
        return;
    }

    // Other shapes are only trimmed: the rows at their top and bottom that nearer opaque shapes cover wholly
    // are cut off (what sinks below the ground or behind a wall), and a shape covered in every row is left
    // out. Whole rows keep each row's pixels exactly as drawing it all would make them; finer cuts would cost
    // more to work out than they save, but for mist (below).
    int rowsFrom = 0, rowsTo = 0;  // the rows the shape touches
    int firstShown = 0, lastShown = -1;
    auto show = [&](int y) {
        if (lastShown < firstShown) firstShown = y;
        lastShown = y;
    };
    // A small polygon (most of them: the faces of figures and the pieces of receding walls) is only checked
    // by its bounding box and adds nothing to the coverage: working out its rows would cost more than
    // filling them, and half of such polygons in a busy frame lie wholly behind a wall anyway.
    bool small = false;
    float bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    if (it.kind == Kind::Polygon) {
        const SDL_Vertex* v = &vertices_[it.first];
        bx0 = bx1 = v[0].position.x;
        by0 = by1 = v[0].position.y;
        for (int k = 1; k < it.count; ++k) {
            bx0 = std::min(bx0, v[k].position.x);
            bx1 = std::max(bx1, v[k].position.x);
            by0 = std::min(by0, v[k].position.y);
            by1 = std::max(by1, v[k].position.y);
        }
        small = (bx1 - bx0) * (by1 - by0) < kSmallPolygon;
    }
    if (it.kind == Kind::Polygon && !small) {
        const SDL_Vertex* v = &vertices_[it.first];
        thread_local PolygonRows rows;
        if (!rows.setup(v, it.count)) {
            plan.shown = Shown::Hidden;
            return;
        }
        bool opaque = blend == BlendMode::Opaque;
        if (blend == BlendMode::Alpha) {
            opaque = true;
            for (int k = 0; k < it.count; ++k) opaque = opaque && v[k].color.a == 255;
        }
        rowsFrom = std::max(cy0, rows.y0);
        rowsTo = std::min(cy1, rows.y1);
        auto span = [&](int y, int& xs, int& xe) {
            if (!rows.row(y, xs, xe)) return false;
            xs = std::max(xs, cx0);
            xe = std::min(xe, cx1);
            return xe > xs;
        };
        int xs, xe;
        if (opaque) {
            for (int y = rowsFrom; y < rowsTo; ++y)
                if (span(y, xs, xe) && !coverage_.add(y, xs, xe)) show(y);
        } else {
            for (int y = rowsFrom; y < rowsTo && lastShown < firstShown; ++y)
                if (span(y, xs, xe) && !coverage_.covers(y, xs, xe)) show(y);
            for (int y = rowsTo - 1; y > firstShown && lastShown == firstShown; --y)
                if (span(y, xs, xe) && !coverage_.covers(y, xs, xe)) lastShown = y;
        }
    } else {
        // Glows, mist and small polygons: their bounding boxes, a pixel wider all round, are enough.
        if (it.kind == Kind::Glow) {
            const GlowData& g = glowList_[it.first];
            bx0 = g.centre.x - g.r;
            bx1 = g.centre.x + g.r;
            by0 = g.centre.y - g.r;
            by1 = g.centre.y + g.r;
        } else if (it.kind == Kind::Mist) {
            const Raster::MistShape& m = mistList_[it.first].band;
            bx0 = m.x0;
            bx1 = m.x1;
            by0 = m.y0 - std::max(0.0f, m.waveHeight);
            by1 = m.y1;
        }
        const int x0 = std::max(cx0, firstPixel(bx0) - 1), x1 = std::min(cx1, firstPixel(bx1) + 1);
        rowsFrom = std::max(cy0, firstPixel(by0) - 1);
        rowsTo = std::min(cy1, firstPixel(by1) + 1);
        if (x1 <= x0 || !coverage_.mayCover(SDL_Rect{x0, rowsFrom, x1 - x0, rowsTo - rowsFrom})) return;
        for (int y = rowsFrom; y < rowsTo && lastShown < firstShown; ++y)
            if (!coverage_.covers(y, x0, x1)) show(y);
        for (int y = rowsTo - 1; y > firstShown && lastShown == firstShown; --y)
            if (!coverage_.covers(y, x0, x1)) lastShown = y;
        if (it.kind == Kind::Mist && lastShown >= firstShown) {
            // Mist is wide and tall and lies far back, so nearer ground and walls hide much of its rows (a
            // third of its pixels in a busy frame): it is drawn through the runs each row leaves uncovered.
            // It works its columns out in pairs from its left end, so a piece starts there or an even number
            // of pixels from it: a pixel further left when need be, one that is covered and so painted over
            // again by what covers it.
            const int left = std::max(cx0, firstPixel(mistList_[it.first].band.x0));
            size_t prevFirst = pieces_.size(), prevCount = 0;
            for (int y = firstShown; y <= lastShown; ++y) {
                const size_t rowFirst = pieces_.size();
                coverage_.forEachGap(y, x0, x1, [&](int a, int b) {
                    a = a <= left ? cx0 : a - ((a - left) & 1);
                    if (b >= x1) b = cx1;
                    pieces_.push_back({a, y, b - a, 1});
                });
                mergeRowPieces(rowFirst, prevFirst, prevCount);
            }
            plan.count = static_cast<uint32_t>(pieces_.size() - plan.first);
            plan.shown = Shown::Pieces;
            const SDL_Rect& only = pieces_[plan.first];
            if (plan.count == 1 && only.x == cx0 && only.w == cx1 - cx0 && only.y == rowsFrom &&
                only.h == rowsTo - rowsFrom) {
                pieces_.resize(plan.first);
                plan.count = 0;
                plan.shown = Shown::Whole;
            }
            return;
        }
    }
    if (lastShown < firstShown) {
        plan.shown = Shown::Hidden;
    } else if (firstShown > rowsFrom || lastShown < rowsTo - 1) {
        pieces_.push_back({cx0, firstShown, cx1 - cx0, lastShown - firstShown + 1});
        plan.count = 1;
        plan.shown = Shown::Pieces;
    }
}

void DrawList::drawBackground(Raster& target) const {
    const int rows = std::min(clip_.h, static_cast<int>(background_.size()));
    for (int k = 0; k < rows; ++k) {
        const int y = clip_.y + k;
        const SDL_Color c = background_[static_cast<size_t>(k)];
        coverage_.forEachGap(y, clip_.x, clip_.x + clip_.w, [&](int a, int b) {
            target.fillRect(SDL_Rect{a, y, b - a, 1}, c, BlendMode::Opaque);
        });
    }
}

void DrawList::drawItem(Raster& target, const Item& it) const {
    const auto blend = static_cast<BlendMode>(it.blend);
    switch (it.kind) {
        case Kind::Polygon:
            target.fillPolygon(&vertices_[it.first], it.count, blend);
            break;
        case Kind::Rect:
            target.fillRect(rectList_[it.first].r, rectList_[it.first].c, blend);
            break;
        case Kind::Glow: {
            const GlowData& g = glowList_[it.first];
            target.glow(g.centre.x, g.centre.y, g.r, g.c, blend);
            break;
        }
        case Kind::Mist:
            target.mist(mistList_[it.first].band, mistList_[it.first].c, blend);
            break;
    }
}

}  // namespace gloam

#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/Raster.h"

namespace gloam {

namespace {

constexpr float kGuard = 8.0f;  // pixels beyond the clip rectangle a polygon may reach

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
    items_.push_back({depth, static_cast<uint32_t>(items_.size()), static_cast<uint32_t>(vertices_.size()),
                      static_cast<uint16_t>(count), static_cast<uint8_t>(blend), Kind::Polygon});
    const SDL_Color one = uniform ? toColor(*uniform) : SDL_Color{};
    for (int i = 0; i < count; ++i)
        vertices_.push_back({{poly[i].p.x, poly[i].p.y}, uniform ? one : toColor(poly[i].c), {0, 0}});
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
    auto pixel = [](float v) {
        return static_cast<int>(std::ceil(math::clampFinite(v, -kFarPixel, kFarPixel) - 0.5f));
    };
    int ix0 = pixel(x0), iy0 = pixel(y0);
    int ix1 = pixel(x1), iy1 = pixel(y1);
    ix0 = std::max(ix0, clip_.x);
    iy0 = std::max(iy0, clip_.y);
    ix1 = std::min(ix1, clip_.x + clip_.w);
    iy1 = std::min(iy1, clip_.y + clip_.h);
    if (ix1 <= ix0 || iy1 <= iy0) return;
    const SDL_Color c = toColor(colour);
    if (blend != BlendMode::Opaque && c.a == 0) return;
    items_.push_back({depth, static_cast<uint32_t>(items_.size()), static_cast<uint32_t>(rectList_.size()), 0,
                      static_cast<uint8_t>(blend), Kind::Rect});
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
    items_.push_back({depth, static_cast<uint32_t>(items_.size()), static_cast<uint32_t>(glowList_.size()), 0,
                      static_cast<uint8_t>(blend), Kind::Glow});
    glowList_.push_back({centre, r, c});
}

void DrawList::addMist(const Raster::MistShape& band, const Vec4& colour, float depth, BlendMode blend) {
    if (!std::isfinite(depth) || !(band.x1 > clip_.x) || !(band.x0 < clip_.x + clip_.w) ||
        !(band.y1 > clip_.y) || !(band.y0 - band.waveHeight < clip_.y + clip_.h))
        return;
    const SDL_Color c = toColor(colour);
    if (c.a == 0) return;
    items_.push_back({depth, static_cast<uint32_t>(items_.size()), static_cast<uint32_t>(mistList_.size()), 0,
                      static_cast<uint8_t>(blend), Kind::Mist});
    mistList_.push_back({band, c});
}

void DrawList::submit(Raster& target) {
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.seq < b.seq;
    });
    for (const Item& it : items_) {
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
}

}  // namespace gloam

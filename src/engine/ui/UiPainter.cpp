/*
 * Draws UI shapes and texts onto a raster between begin and end, with caches for rendered texts,
 * rounded shapes and converted textures. begin advances the frame number that stamps each entry as
 * it is used, and end drops entries that have gone unused too long. drawShape crops straight fills
 * first, then chooses between a plain rectangle, an image blit, cached coverage and a triangle
 * fan. UI coordinates have y pointing up and the raster has it pointing down, so positions are
 * flipped with screenHeight_ on the way out.
 */
#include "engine/ui/UiPainter.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Raster.h"
#include "engine/render/Texture.h"

namespace gloam {

namespace {

// Cached texts and textures not drawn for this many frames are dropped (a closed panel frees its glyphs).
constexpr uint64_t kKeepUnused = 300;
// Shapes are cheap to redraw and a colour fade makes one per frame, so they go sooner.
constexpr uint64_t kKeepUnusedShapes = 30;

Uint8 channel(float v) {
    // Written as a negated test so that NaN also ends up as 0 and never reaches lround.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color sdlColor(const Color& c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

float wrapDegrees(float a) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line.
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

void UiPainter::begin(Raster& target) {
    target_ = &target;
    screenHeight_ = target.height();
    ++frame_;
    // A clip left over from earlier drawing would cut this frame.
    target.setClip(nullptr);
}

SDL_Rect UiPainter::pixels(const UiRect& r) const {
    // The edges are rounded, not the size, so rectangles that share an edge meet without a gap or
    // overlap: 10.4 to 20.6 becomes 10 to 21, 11 pixels wide.
    const int x0 = roundToPixel(r.min.x), x1 = roundToPixel(r.max().x);
    // On a screen 100 high, a rectangle from y = 20 to y = 50 gets top 50 and bottom 80.
    const int top = roundToPixel(screenHeight_ - r.max().y), bottom = roundToPixel(screenHeight_ - r.min.y);
    return {x0, top, x1 - x0, bottom - top};
}

void UiPainter::end() {
    // An entry last drawn in frame 10 survives the end of frame 310 and goes in frame 311, or as
    // soon as its owner is gone.
    std::erase_if(texts_,
                  [&](const auto& e) { return !e.second.owner || e.second.lastUsed + kKeepUnused < frame_; });
    std::erase_if(shapes_, [&](const auto& e) { return e.second.lastUsed + kKeepUnusedShapes < frame_; });
    std::erase_if(images_, [&](const auto& e) {
        return e.second.source.expired() || e.second.lastUsed + kKeepUnused < frame_;
    });
    // Draw calls outside begin and end see no target and return at once.
    target_ = nullptr;
}

const PaintedImage* UiPainter::image(const std::shared_ptr<Texture>& source) {
    if (!source || source->width() <= 0 || source->height() <= 0) return nullptr;
    const int w = source->width(), h = source->height();
    // The conversion loop below reads w * h * 4 bytes, so a shorter buffer has to be turned away
    // here.
    if (source->pixels().size() < static_cast<size_t>(w) * h * 4) return nullptr;
    ImageEntry& e = images_[source.get()];
    e.lastUsed = frame_;
    // The key is a bare address, which a new texture may take over from a freed one, so the weak
    // reference is compared as well. The version catches edits to the same texture.
    if (e.source.lock() != source || e.version != source->version() || e.image.pixels.width != w ||
        e.image.pixels.height != h) {
        // R, G, B, A bytes to 0xAARRGGBB.
        e.source = source;
        e.version = source->version();
        RasterImage made(w, h);
        const uint8_t* in = source->pixels().data();
        for (size_t i = 0; i < made.pixels.size(); ++i, in += 4)
            made.pixels[i] =
                (uint32_t(in[3]) << 24) | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
        e.image = PaintedImage(std::move(made));
    }
    // Points into the cache, so the caller must not keep it past end, which may drop the entry.
    return &e.image;
}

void UiPainter::drawShape(const UiShape& in) {
    // The negated comparisons also turn away NaN sizes and opacities.
    if (!target_ || !(in.rect.size.x > 0) || !(in.rect.size.y > 0) || !(in.color.a > 0)) return;
    UiShape s = in;
    s.fillAmount =
        s.fill == FillMethod::None ? 1.0f : math::clamp01(std::isfinite(s.fillAmount) ? s.fillAmount : 0);
    if (s.fillAmount <= 0) return;
    // Straight fills crop the rectangle, and the texture with it; only radial fills need triangles.
    if (s.fill == FillMethod::Horizontal || s.fill == FillMethod::Vertical) {
        const int axis = s.fill == FillMethod::Horizontal ? 0 : 1;
        const float cut = 1.0f - s.fillAmount;
        float* uvStart = axis == 0 ? &s.uv.x : &s.uv.y;
        float* uvSize = axis == 0 ? &s.uv.z : &s.uv.w;
        // Origin 1 keeps the far end. For a rectangle 100 wide at x = 0 filled to 0.25, the start
        // moves to 75 and the width becomes 25, while a full texture range is cut to 0.75..1.
        if (s.fillOrigin == 1) {
            s.rect.min[axis] += s.rect.size[axis] * cut;
            *uvStart += *uvSize * cut;
        }
        s.rect.size[axis] *= s.fillAmount;
        *uvSize *= s.fillAmount;
        // The crop has done the filling, so the paths below treat the rest as an ordinary shape.
        s.fill = FillMethod::None;
    }
    // A full circle covers the whole rectangle, so at 1.0 it falls through to the cheaper paths. A
    // partial one is drawn with square corners.
    if (s.fill == FillMethod::Radial360 && s.fillAmount < 1.0f) {
        fan(s, 0.0f);
        return;
    }
    // Capped at half the shorter side, where the corner arcs meet.
    const float radius = std::min({s.cornerRadius, s.rect.size.x * 0.5f, s.rect.size.y * 0.5f});
    if (radius >= 0.5f || (s.outline > 0 && !s.image)) {
        if (s.image)
            fan(s, radius);
        else
            roundedFlat(s, radius);
        return;
    }
    const SDL_Color c = sdlColor(s.color);
    if (!s.image) {
        target_->fillRect(s.rect.min.x, screenHeight_ - s.rect.max().y, s.rect.max().x,
                          screenHeight_ - s.rect.min.y, c, BlendMode::Alpha);
        return;
    }
    const int tw = s.image->pixels.width, th = s.image->pixels.height;
    // Image rows run down while v runs up, so the source starts at 1 - v - height: for v = 0.25,
    // height 0.5 and an image 64 high, that is row 16, with 32 rows taken.
    const SDL_Rect src{roundToPixel(s.uv.x * tw), roundToPixel((1.0f - s.uv.y - s.uv.w) * th),
                       roundToPixel(s.uv.z * tw), roundToPixel(s.uv.w * th)};
    if (src.w <= 0 || src.h <= 0) return;
    target_->blitRuns(s.image->pixels, s.image->runs, src, pixels(s.rect), c);
}

// Paints a shape without an image from cached coverage. The key holds size, radius and outline in
// whole pixels but not the position, so a moving panel keeps using one entry.
void UiPainter::roundedFlat(const UiShape& s, float radius) {
    const SDL_Rect at = pixels(s.rect);
    const SDL_Color c = sdlColor(s.color);
    ShapeKey key;
    key.w = at.w;
    key.h = at.h;
    if (key.w <= 0 || key.h <= 0) return;
    // A shape far larger than any screen (scaled or animated past it) would make an image of that size:
    // its corners are off the screen anyway, so it is filled as a plain rectangle.
    constexpr int kLargestImage = 4096;
    if (key.w > kLargestImage || key.h > kLargestImage) {
        // An outline this large is left out, since a plain fill would paint over its inside.
        if (s.outline <= 0) target_->fillRect(at, c, BlendMode::Alpha);
        return;
    }
    // Capped again because rounding to pixels may have made the shape smaller than the rectangle
    // the radius was fitted to.
    key.radius = static_cast<int>(math::clampFinite(
        std::min({std::round(radius), std::floor(key.w * 0.5f), std::floor(key.h * 0.5f)}), 0, kFarPixel));
    // At least 1, because 0 in the key means a filled shape: an outline of 0.3 would otherwise
    // round to 0 and be drawn solid.
    key.outline = s.outline > 0 ? std::max(1, static_cast<int>(std::lround(s.outline))) : 0;
    // The cached runs are coverage only; colour and opacity come in as they are drawn, so a fading or
    // colour-changing panel reuses one shape instead of making one per frame.
    target_->coverRuns(shapeCoverage(key), at.x, at.y, c);
}

std::vector<uint8_t> roundedCoverage(int w, int h, int radius, int outline) {
    if (w <= 0 || h <= 0) return {};
    // Coverage of each pixel by the rounded rectangle, from its distance to the edge: one pixel of soft edge.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    const float r = static_cast<float>(radius);
    const float hx = w * 0.5f, hy = h * 0.5f;
    for (int y = 0; y < h; ++y) {
        // How far the pixel's centre lies beyond the inner box that remains after taking the
        // radius off each side; negative within it.
        const float qy = std::abs(y + 0.5f - hy) - (hy - r);
        for (int x = 0; x < w; ++x) {
            const float qx = std::abs(x + 0.5f - hx) - (hx - r);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // Signed distance to the edge, negative inside. In a 10 x 10 shape of radius 5, pixel
            // (0, 5) has qx 4.5 and qy 0.5, so d is about -0.47 and the stored coverage 248; pixel
            // (0, 0) has d of about 1.36 and gets 0.
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - r;
            // Half a pixel inside the edge counts fully, on the edge by half, half a pixel outside
            // not at all. With an outline of 2, distances -0.5 and -1.5 stay full and -2.5 drops
            // to 0.
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            // An outline also fades out inside, one band `outline` wide along the edge.
            if (outline > 0) coverage = std::min(coverage, std::clamp(d + outline + 0.5f, 0.0f, 1.0f));
            out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::lround(255.0f * coverage));
        }
    }
    return out;
}

const CoverageRuns& UiPainter::shapeCoverage(const ShapeKey& key) {
    ShapeEntry& e = shapes_[key];
    e.lastUsed = frame_;
    // An empty coverage marks a key seen for the first time; later draws reuse the runs.
    if (e.coverage.empty())
        e.coverage =
            CoverageRuns(roundedCoverage(key.w, key.h, key.radius, key.outline).data(), key.w, key.h);
    return e.coverage;
}

// Collects points along the shape's border into a ring and fills triangles from the centre to each
// neighbouring pair. This works because the centre sees every border point directly. A partial
// radial fill leaves the ring open; rounded and plain rectangles close it.
void UiPainter::fan(const UiShape& s, float radius) {
    const UiRect& r = s.rect;
    std::vector<Vec2> ring;
    bool closed = true;
    const Vec2 c = r.center();
    if (s.fill == FillMethod::Radial360 && s.fillAmount < 1.0f) {
        closed = false;
        const Vec2 half = r.size * 0.5f;
        // Origins 0 to 3 start at the top, right, bottom and left. With y up, angles grow
        // counterclockwise, hence the negative direction for clockwise fills.
        const float start = std::array<float, 4>{90.0f, 0.0f, 270.0f, 180.0f}[std::clamp(s.fillOrigin, 0, 3)];
        const float sweep = s.fillAmount * 360.0f;
        const float dir = s.fillClockwise ? -1.0f : 1.0f;
        auto boundary = [&](float degrees) {
            const Vec2 d(std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad));
            // The ray meets the rectangle at the nearer of its two crossings. A direction almost
            // parallel to a side gets infinity there, so the other crossing is taken.
            const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY;
            const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY;
            return c + d * std::min(tx, ty);
        };
        // The boundary is straight between corners, so start, corners passed and end are all the points
        // needed.
        std::vector<float> offsets{0.0f};
        // A square filled clockwise from the top to 0.5 sweeps 180 degrees. Its corners lie at
        // offsets 45, 315, 225 and 135, so 45 and 135 are kept and the ring has offsets 0, 45, 135
        // and 180.
        for (Vec2 corner : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
            const float a = std::atan2(corner.y * half.y, corner.x * half.x) * kRad2Deg;
            const float off = wrapDegrees(dir < 0 ? start - a : a - start);
            // Strict on both sides, as the start and the end of the sweep are added separately.
            if (off > 0 && off < sweep) offsets.push_back(off);
        }
        std::sort(offsets.begin(), offsets.end());
        offsets.push_back(sweep);
        for (float off : offsets) ring.push_back(boundary(start + dir * off));
    } else if (radius >= 0.5f) {
        // Segments per corner grow with the radius: 10 gives 5, with at least 3 and at most 12.
        const int steps = static_cast<int>(math::clampFinite(radius / 2.0f, 3, 12));
        // Listed counterclockwise from the lower right, to match the arcs below: corner k starts
        // at -90 + 90 * k degrees. Another order would make the ring cross itself.
        const Vec2 centres[4] = {{r.max().x - radius, r.min.y + radius},
                                 {r.max().x - radius, r.max().y - radius},
                                 {r.min.x + radius, r.max().y - radius},
                                 {r.min.x + radius, r.min.y + radius}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= steps; ++i) {
                const float a = (-90.0f + 90.0f * k + 90.0f * i / steps) * kDeg2Rad;
                ring.push_back(centres[k] + Vec2(std::cos(a), std::sin(a)) * radius);
            }
    } else {
        ring = {r.min, {r.max().x, r.min.y}, r.max(), {r.min.x, r.max().y}};
    }
    if (ring.size() < 2) return;

    const SDL_Color col = sdlColor(s.color);
    std::vector<SDL_Vertex> verts;
    verts.reserve(ring.size() + 1);
    auto vertex = [&](const Vec2& p) {
        const Vec2 unit = (p - r.min) / r.size;
        SDL_Vertex v;
        v.position = {p.x, screenHeight_ - p.y};
        v.color = col;
        // The texture position follows from the place in the rectangle, so a partial fill uncovers
        // the picture without stretching it.
        v.tex_coord = {s.uv.x + unit.x * s.uv.z, 1.0f - (s.uv.y + unit.y * s.uv.w)};
        verts.push_back(v);
    };
    // The centre must come first: the indices below take vertex 0 as the centre and 1 + i as ring
    // point i.
    vertex(c);
    for (const Vec2& p : ring) vertex(p);
    std::vector<int> indices;
    const int n = static_cast<int>(ring.size());
    // The modulo joins the last point to the first: a closed ring of 4 ends with triangle 0, 4, 1.
    // An open ring has one triangle fewer, which leaves the gap.
    for (int i = 0; i < (closed ? n : n - 1); ++i) indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % n});
    target_->fillTriangles(verts.data(), static_cast<int>(verts.size()), indices.data(),
                           static_cast<int>(indices.size()), s.image ? &s.image->pixels : nullptr);
}

void UiPainter::drawText(const Object* owner, int slot, const TextSpec& request, const UiRect& rect,
                         const Color& color) {
    if (!target_ || request.text.empty() || !(color.a > 0)) return;
    // The slot lets one owner keep several texts at once.
    TextEntry& e = texts_[{owner, slot}];
    e.lastUsed = frame_;
    const SDL_Color c = sdlColor(color);
    // The glyphs carry the colour; only the opacity is applied at draw time, so fading texts keep their
    // rendered image.
    const uint32_t rgb = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    // The key holds a bare address, so a new object placed where a dead one was would otherwise
    // inherit its text.
    const bool sameOwner = e.owner.get() == owner;
    if (!sameOwner || !(e.request == request) || e.rgb != rgb) {
        e.owner = const_cast<Object*>(owner);
        e.request = request;
        e.rgb = rgb;
        // Both forms are emptied before rendering, so a failed render draws nothing instead of the
        // old text. The request is already stored, so the failure is not tried again until
        // something changes.
        e.image = PaintedImage();
        e.coverage = CoverageRuns();
        ++textRenders_;
        if (SDL_Surface* rendered = FontLibrary::instance().render(request, c)) {
            if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0)) {
                RasterImage glyphs(argb->w, argb->h);
                for (int y = 0; y < argb->h; ++y)
                    std::memcpy(
                        &glyphs.pixels[static_cast<size_t>(y) * argb->w],
                        static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                        static_cast<size_t>(argb->w) * 4);
                keepGlyphs(e, std::move(glyphs));
                SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(rendered);
        }
    }
    // keepGlyphs fills one of the two forms; the size comes from the one in use.
    const int w = e.coverage.empty() ? e.image.pixels.width : e.coverage.width;
    const int h = e.coverage.empty() ? e.image.pixels.height : e.coverage.height;
    if (w <= 0 || h <= 0) return;
    const int a = static_cast<int>(request.align);
    // TextAnchor lists its values row by row, three to a row: LowerCenter is 7, so column 1 and
    // row 2. Reordering the enum would break this.
    const int column = a % 3, row = a / 3;
    const float x = column == 0 ? rect.min.x : column == 1 ? rect.center().x - w * 0.5f : rect.max().x - w;
    const float yBottom = row == 0 ? rect.max().y - h : row == 1 ? rect.center().y - h * 0.5f : rect.min.y;
    // The target has the size of the rendered text and starts on a whole pixel, so the glyphs are
    // copied without scaling.
    const SDL_Rect dst{roundToPixel(x), roundToPixel(screenHeight_ - (yBottom + h)), w, h};
    if (!e.coverage.empty()) {
        // The same pixels as blending the glyph image faded by c.a: its texels all have this colour.
        target_->coverRuns(
            e.coverage, dst.x, dst.y,
            SDL_Color{uint8_t(e.glyphRgb >> 16), uint8_t(e.glyphRgb >> 8), uint8_t(e.glyphRgb), c.a});
        return;
    }
    target_->blitRuns(e.image.pixels, e.image.runs, SDL_Rect{0, 0, w, h}, dst, SDL_Color{255, 255, 255, c.a});
}

// Stores a rendered text as coverage with a single colour where possible, otherwise as the full
// image. drawText tells them apart by whether the coverage is empty.
void UiPainter::keepGlyphs(TextEntry& e, RasterImage glyphs) {
    // Transparent texels draw nothing whatever their colour; the rest must share one for the coverage to
    // stand for them.
    uint32_t rgb = 0;
    bool first = true;
    for (const uint32_t texel : glyphs.pixels) {
        if ((texel >> 24) == 0) continue;
        if (first) {
            rgb = texel & 0x00FFFFFFu;
            first = false;
        } else if ((texel & 0x00FFFFFFu) != rgb) {
            // A second colour was found, which coverage cannot express, so the pixels are kept
            // whole.
            e.image = PaintedImage(std::move(glyphs));
            return;
        }
    }
    std::vector<uint8_t> alpha(glyphs.pixels.size());
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<uint8_t>(glyphs.pixels[i] >> 24);
    e.coverage = CoverageRuns(alpha.data(), glyphs.width, glyphs.height);
    e.glyphRgb = rgb;
}

}  // namespace gloam

#include "engine/ui/UiPainter.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/render/Texture.h"

namespace gloam {

namespace {

// Cached texts and textures not drawn for this many frames are dropped (a closed panel frees its glyphs).
constexpr uint64_t kKeepUnused = 300;

Uint8 channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color sdlColor(const Color& c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

UiPainter::UiPainter(SDL_Renderer* renderer) : renderer_(renderer) {}

void UiPainter::begin(int screenHeight) {
    screenHeight_ = screenHeight;
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void UiPainter::end() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.owner || it->second.lastUsed + kKeepUnused < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired() || it->second.lastUsed + kKeepUnused < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* UiPainter::texture(const std::shared_ptr<Texture>& source) {
    if (!source || source->width() <= 0 || source->height() <= 0) return nullptr;
    const int w = source->width(), h = source->height();
    if (source->pixels().size() < static_cast<size_t>(w) * h * 4) return nullptr;
    TextureEntry& e = textures_[source.get()];
    e.lastUsed = frame_;
    if (e.texture && (e.source.lock() != source || e.w != w || e.h != h)) {
        SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    if (!e.texture) {
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!e.texture) return nullptr;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.source = source;
        e.w = w;
        e.h = h;
        e.version = 0;
    }
    if (e.version != source->version()) {
        SDL_UpdateTexture(e.texture, nullptr, source->pixels().data(), w * 4);
        e.version = source->version();
    }
    return e.texture;
}

void UiPainter::drawShape(const UiShape& in) {
    if (!(in.rect.size.x > 0) || !(in.rect.size.y > 0) || !(in.color.a > 0)) return;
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
        if (s.fillOrigin == 1) {
            s.rect.min[axis] += s.rect.size[axis] * cut;
            *uvStart += *uvSize * cut;
        }
        s.rect.size[axis] *= s.fillAmount;
        *uvSize *= s.fillAmount;
        s.fill = FillMethod::None;
    }
    if (s.fill == FillMethod::Radial360 && s.fillAmount < 1.0f) {
        fan(s, 0.0f);
        return;
    }
    const float radius = std::min({s.cornerRadius, s.rect.size.x * 0.5f, s.rect.size.y * 0.5f});
    if (radius >= 0.5f) {
        if (s.texture)
            fan(s, radius);
        else
            roundedFlat(s, radius);
        return;
    }
    const SDL_Color c = sdlColor(s.color);
    const SDL_FRect dst{s.rect.min.x, screenHeight_ - s.rect.max().y, s.rect.size.x, s.rect.size.y};
    if (!s.texture) {
        // Opaque fills skip blending, which costs the software renderer several times more per pixel.
        SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(s.texture, nullptr, nullptr, &tw, &th);
    const SDL_Rect src{static_cast<int>(std::lround(s.uv.x * tw)),
                       static_cast<int>(std::lround((1.0f - s.uv.y - s.uv.w) * th)),
                       static_cast<int>(std::lround(s.uv.z * tw)),
                       static_cast<int>(std::lround(s.uv.w * th))};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_SetTextureColorMod(s.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(s.texture, c.a);
    SDL_RenderCopyF(renderer_, s.texture, &src, &dst);
}

void UiPainter::roundedFlat(const UiShape& s, float radius) {
    // One rectangle per pixel row of the rounded ends and one for the straight middle: nothing overlaps, so a
    // see-through colour blends once everywhere, and rectangles are far cheaper than triangles here.
    const float x0 = std::round(s.rect.min.x), x1 = std::round(s.rect.max().x);
    const float y0 = std::round(s.rect.min.y), y1 = std::round(s.rect.max().y);
    const float r =
        std::min({std::round(radius), std::floor((x1 - x0) * 0.5f), std::floor((y1 - y0) * 0.5f)});
    auto band = [&](float ax, float ay, float bx, float by) {
        return SDL_FRect{ax, screenHeight_ - by, bx - ax, by - ay};
    };
    rows_.clear();
    if (y1 - r > y0 + r) rows_.push_back(band(x0, y0 + r, x1, y1 - r));
    for (int i = 0; i < static_cast<int>(r); ++i) {
        const float dy = r - (static_cast<float>(i) + 0.5f);
        const float inset = std::round(r - std::sqrt(std::max(0.0f, r * r - dy * dy)));
        rows_.push_back(band(x0 + inset, y0 + i, x1 - inset, y0 + i + 1));  // bottom end, row i from the edge
        rows_.push_back(band(x0 + inset, y1 - i - 1, x1 - inset, y1 - i));  // top end
    }
    const SDL_Color c = sdlColor(s.color);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectsF(renderer_, rows_.data(), static_cast<int>(rows_.size()));
}

void UiPainter::fan(const UiShape& s, float radius) {
    const UiRect& r = s.rect;
    std::vector<Vec2> ring;
    bool closed = true;
    const Vec2 c = r.center();
    if (s.fill == FillMethod::Radial360 && s.fillAmount < 1.0f) {
        closed = false;
        const Vec2 half = r.size * 0.5f;
        const float start = std::array<float, 4>{90.0f, 0.0f, 270.0f, 180.0f}[std::clamp(s.fillOrigin, 0, 3)];
        const float sweep = s.fillAmount * 360.0f;
        const float dir = s.fillClockwise ? -1.0f : 1.0f;
        auto boundary = [&](float degrees) {
            const Vec2 d(std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad));
            const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY;
            const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY;
            return c + d * std::min(tx, ty);
        };
        // The boundary is straight between corners, so start, corners passed and end are all the points
        // needed.
        std::vector<float> offsets{0.0f};
        for (Vec2 corner : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
            const float a = std::atan2(corner.y * half.y, corner.x * half.x) * kRad2Deg;
            const float off = wrapDegrees(dir < 0 ? start - a : a - start);
            if (off > 0 && off < sweep) offsets.push_back(off);
        }
        std::sort(offsets.begin(), offsets.end());
        offsets.push_back(sweep);
        for (float off : offsets) ring.push_back(boundary(start + dir * off));
    } else if (radius >= 0.5f) {
        const int steps = std::clamp(static_cast<int>(radius / 2.0f), 3, 12);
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
        v.tex_coord = {s.uv.x + unit.x * s.uv.z, 1.0f - (s.uv.y + unit.y * s.uv.w)};
        verts.push_back(v);
    };
    vertex(c);
    for (const Vec2& p : ring) vertex(p);
    std::vector<int> indices;
    const int n = static_cast<int>(ring.size());
    for (int i = 0; i < (closed ? n : n - 1); ++i) indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % n});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, s.texture, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void UiPainter::drawText(const Object* owner, int slot, const TextSpec& request, const UiRect& rect,
                         const Color& color) {
    if (request.text.empty() || !(color.a > 0)) return;
    TextEntry& e = texts_[{owner, slot}];
    e.lastUsed = frame_;
    const SDL_Color c = sdlColor(color);
    // The glyphs carry the colour: a tinted copy costs the software renderer three times an untinted one.
    // Only the opacity is applied at draw time, so fading texts keep their rendered image.
    const uint32_t rgb = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    const bool sameOwner = e.owner.get() == owner;
    if (!sameOwner || !(e.request == request) || e.rgb != rgb) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
        e.owner = const_cast<Object*>(owner);
        e.request = request;
        e.rgb = rgb;
        e.w = e.h = 0;
        ++textRenders_;
        if (SDL_Surface* surface = FontLibrary::instance().render(request, c)) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            e.w = surface->w;
            e.h = surface->h;
            SDL_FreeSurface(surface);
            if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        }
    }
    if (!e.texture) return;
    const int a = static_cast<int>(request.align);
    const int column = a % 3, row = a / 3;
    const float x = column == 0   ? rect.min.x
                    : column == 1 ? rect.center().x - e.w * 0.5f
                                  : rect.max().x - e.w;
    const float yBottom = row == 0   ? rect.max().y - e.h
                          : row == 1 ? rect.center().y - e.h * 0.5f
                                     : rect.min.y;
    const SDL_FRect dst{std::round(x), std::round(screenHeight_ - (yBottom + e.h)), static_cast<float>(e.w),
                        static_cast<float>(e.h)};
    SDL_SetTextureAlphaMod(e.texture, c.a);
    SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
}

}  // namespace gloam

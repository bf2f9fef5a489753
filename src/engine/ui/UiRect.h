#pragma once
// An axis-aligned rectangle of the UI. Canvas and screen space both have their origin at the bottom-left with
// y growing upwards, as anchored positions do; only the painter flips to SDL's top-left rows.
#include "engine/core/Math.h"

namespace gloam {

struct UiRect {
    Vec2 min{0.0f};   // bottom-left corner
    Vec2 size{0.0f};  // width, height; never negative once computed by the layout

    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool contains(const Vec2& p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    UiRect scaled(float s) const { return {min * s, size * s}; }
    bool operator==(const UiRect&) const = default;
};

// How a node's local rectangle maps to its canvas: canvas = offset + scale * local. Scale comes from the
// localScale of the node and its parents, so a scaled panel scales its children with it.
struct UiFrame {
    UiRect rect;       // the node's rectangle in its local units
    Vec2 scale{1.0f};  // canvas units per local unit
    Vec2 offset{0.0f};

    Vec2 toCanvas(const Vec2& local) const { return offset + scale * local; }
    // A zero scale (a node scaled to nothing) maps every point to its pivot; its inverse is taken as huge.
    Vec2 toLocal(const Vec2& canvas) const {
        const Vec2 s(std::abs(scale.x) > 1e-6f ? scale.x : 1e-6f,
                     std::abs(scale.y) > 1e-6f ? scale.y : 1e-6f);
        return (canvas - offset) / s;
    }
    // Negative scales mirror; the rectangle keeps a positive size.
    UiRect canvasRect() const {
        const Vec2 a = toCanvas(rect.min), b = toCanvas(rect.max());
        return {glm::min(a, b), glm::abs(b - a)};
    }
};

}  // namespace gloam

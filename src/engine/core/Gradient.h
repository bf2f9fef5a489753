#pragma once
// Colour over a 0..1 parameter, as particle colour-over-lifetime and UI fades use it.
#include <vector>

#include "engine/core/Math.h"

namespace gloam {

struct Gradient {
    struct Key {
        float time = 0;  // 0..1
        Color color;
    };
    std::vector<Key> keys;  // sorted by time; empty means white

    Color evaluate(float t) const;
};

// A piecewise-linear curve of (time, value) points; empty means 0.
struct Curve {
    std::vector<Vec2> points;
    float evaluate(float t) const;
};

}  // namespace gloam

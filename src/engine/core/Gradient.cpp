/*
 * Looks up a value between sorted keys by linear blending, for colours and for plain numbers.
 * Positions outside the keys take the nearest end's value.
 */
#include "engine/core/Gradient.h"

namespace gloam {

Color Gradient::evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            // The earlier tests failed, so t lies past a. Between keys at 0.2 and 0.6, t = 0.3
            // blends by 0.25.
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            return Color::lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    return keys.back().color;
}

float Curve::evaluate(float t) const {
    if (points.empty()) return 0.0f;
    if (t <= points.front().x) return points.front().y;
    for (size_t i = 1; i < points.size(); ++i) {
        if (t <= points[i].x) {
            const Vec2 a = points[i - 1], b = points[i];
            const float span = b.x - a.x;
            return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
        }
    }
    return points.back().y;
}

}  // namespace gloam

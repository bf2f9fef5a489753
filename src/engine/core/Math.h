#pragma once
// Vector types, colours and the small numeric helpers game code uses every frame.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace gloam {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// Linear RGBA in 0..1. Colours are separate from Vec4 so data files and dumps can tell them apart.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    bool operator==(const Color&) const = default;
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    static Color lerp(const Color& x, const Color& y, float t);
};

// Euler angles in degrees, composed as R = Ry(y) * Rx(x) * Rz(z) (right-handed matrices), so that
// (90, 0, 0) turns forward (0, 0, 1) into (0, -1, 0) and (0, 180, 0) faces -z.
Quat eulerToQuat(const Vec3& eulerDegrees);
// Inverse of eulerToQuat; x in [-90, 90] mapped to [0, 360) like the other two axes.
Vec3 quatToEuler(const Quat& q);

namespace math {

// NaN reads as 0, so no comparison-based clamp lets it through.
inline float clamp01(float v) {
    return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f;
}
// v clamped to lo..hi, NaN to lo: safe to convert to an integer type that holds lo..hi. Every float that
// becomes a pixel, a grid cell or a colour byte goes through here, whatever data or physics produced it.
inline float clampFinite(float v, float lo, float hi) {
    return v > lo ? (v < hi ? v : hi) : lo;
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// Critically damped spring towards target; velocity is the caller's state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);
// Two-dimensional gradient noise in about 0..1, continuous, 0.5 at integer lattice points.
float perlinNoise(float x, float y);
float deltaAngle(float current, float target);
float lerpAngle(float a, float b, float t);
bool approximately(float a, float b);
float sign(float v);  // 1 for v >= 0, else -1
inline bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace math
}  // namespace gloam

/*
 * Implements the colour blend, the conversions between degrees and quaternions, and the damping,
 * angle and noise helpers. Nothing here keeps state between calls: smoothDamp writes its velocity
 * back through the caller's reference, and the noise table is constant. Larger helpers are built
 * on smaller ones, so moveTowards relies on sign never being 0, lerpAngle on deltaAngle, and
 * perlinNoise on fade and grad. Angles are degrees at every interface and become radians only
 * around the glm calls.
 */
#include "engine/core/Math.h"

#include <glm/gtx/euler_angles.hpp>

namespace gloam {

Color Color::lerp(const Color& x, const Color& y, float t) {
    t = math::clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// glm takes the angles as y, x, z, not in the order of the vector; quatToEuler unpacks them in the
// same order, and the two must change together.
Quat eulerToQuat(const Vec3& e) {
    const Mat4 m = glm::eulerAngleYXZ(e.y * kDeg2Rad, e.x * kDeg2Rad, e.z * kDeg2Rad);
    return glm::normalize(glm::quat_cast(m));
}

// fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
static float wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // Rounding can leave 360 - tiny; angles the game writes (0, 90, 180) must read back exactly.
    if (w >= 360.0f - 1e-4f) w = 0.0f;
    // Snaps to a whole degree within 0.001, so 89.9995 reads as 90. A value such as 359.9995
    // passes the check above but rounds to 360, which has to become 0 to stay inside the range.
    const float nearest = std::round(w);
    if (std::fabs(w - nearest) < 1e-3f) w = nearest == 360.0f ? 0.0f : nearest;
    return w;
}

// The rotation survives a round trip, but the numbers may not: (100, 0, 0) comes back as (80, 180,
// 180), because x is only extracted within a quarter turn of 0. A pitch of -30 reads as 330.
Vec3 quatToEuler(const Quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

namespace math {

float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // The zero test matters when maxDelta is negative: the first test then fails even at the
    // target, and d / len would divide by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    // If the distance was clamped, the spring aims at a nearer point for this call; original keeps
    // the real target for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        // out equals original here, so the velocity becomes 0; the dt test avoids 0 / 0.
        velocity = dt > 0 ? (out - original) / dt : 0.0f;
    }
    return out;
}

// Each axis is damped alone, so maxSpeed limits each component and not the length of the motion.
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

// Runs from 0 to 1 with zero slope and curvature at both ends, so neighbouring noise cells join
// without a visible seam.
static float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// The low three bits pick one of eight directions, and the result is its dot product with the
// offset, hence 0 at the corner itself.
static float grad(int hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

float perlinNoise(float x, float y) {
    // Ken Perlin's reference permutation, repeated so indices never need wrapping twice.
    static const unsigned char p[256] = {
        151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
        69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
        94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
        171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
        60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
        1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
        164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
        255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
        119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
        19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
        238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
        181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
        222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
    auto perm = [&](int i) { return static_cast<int>(p[i & 255]); };
    const float fx = std::floor(x), fy = std::floor(y);
    // Masking makes the noise repeat every 256 units and also handles negatives: cell -1 becomes
    // 255.
    const int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
    const float xf = x - fx, yf = y - fy;
    const float u = fade(xf), v = fade(yf);
    // The first letter is the corner's x side and the second its y side. Sums may pass 255 because
    // perm masks its index.
    const int aa = perm(perm(xi) + yi), ab = perm(perm(xi) + yi + 1);
    const int ba = perm(perm(xi + 1) + yi), bb = perm(perm(xi + 1) + yi + 1);
    const float x1 = lerpUnclamped(grad(aa, xf, yf), grad(ba, xf - 1, yf), u);
    const float x2 = lerpUnclamped(grad(ab, xf, yf - 1), grad(bb, xf - 1, yf - 1), u);
    return clamp01((lerpUnclamped(x1, x2, v) + 1.0f) * 0.5f);
}

// Shortest signed turn, within -180..180: from 350 to 10 the difference is -340, which becomes 20.
float deltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

// The tolerance is 1e-6 for values up to 1 in size and grows with the larger one beyond that,
// about 0.001 at 1000.
bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace math
}  // namespace gloam

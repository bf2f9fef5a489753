/*
 * Works out a camera's axes, clip range and pixel scales once, so that projecting a point later
 * takes only dot products, a scale and, in perspective, a divide by depth. The constructor fills
 * the fields that toView, toPixels and the tests here share. sphereVisible expects a centre that
 * has already been through toView.
 */
#include "engine/render/View.h"

#include <cstring>

namespace gloam {

// farClip_ is clamped against the member nearClip_, not the argument, so nearClip_ must stay
// declared before it.
View::View(const Vec3& position, const Quat& rotation, bool orthographic, float orthoSize, float fovDegrees,
           float nearClip, float farClip, const PixelRect& viewport)
    : position_(position),
      right_(rotation * Vec3(1, 0, 0)),
      up_(rotation * Vec3(0, 1, 0)),
      forward_(rotation * Vec3(0, 0, 1)),
      orthographic_(orthographic),
      nearClip_(std::max(nearClip, 1e-3f)),
      farClip_(std::max(farClip, nearClip_ + 1e-3f)),
      viewport_(viewport) {
    const float aspect = viewport.h > 0 ? viewport.w / viewport.h : 1.0f;
    if (orthographic_) {
        halfH_ = std::max(orthoSize, 1e-4f);
    } else {
        const float fov = std::clamp(fovDegrees, 1.0f, 179.0f);
        halfH_ = std::tan(fov * 0.5f * kDeg2Rad);
    }
    halfW_ = halfH_ * aspect;
    cx_ = viewport.x + viewport.w * 0.5f;
    cy_ = viewport.y + viewport.h * 0.5f;
    // For a non-empty viewport both scales come out equal, which keeps proportions: 60 degrees on
    // 1920x1080 gives halfH_ 0.577, halfW_ 1.026 and about 935 for each.
    sx_ = viewport.w * 0.5f / halfW_;
    sy_ = viewport.h * 0.5f / halfH_;
}

bool View::sameAs(const View& o) const {
    // Comparing bytes makes 0 and -0 differ and lets an identical NaN match.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    return same(position_, o.position_) && same(right_, o.right_) && same(up_, o.up_) &&
           same(forward_, o.forward_) && orthographic_ == o.orthographic_ && same(nearClip_, o.nearClip_) &&
           same(farClip_, o.farClip_) && same(halfW_, o.halfW_) && same(halfH_, o.halfH_) &&
           same(cx_, o.cx_) && same(cy_, o.cy_) && same(sx_, o.sx_) && same(sy_, o.sy_) &&
           same(viewport_.x, o.viewport_.x) && same(viewport_.y, o.viewport_.y) &&
           same(viewport_.w, o.viewport_.w) && same(viewport_.h, o.viewport_.h);
}

bool View::sphereVisible(const Vec3& c, float r) const {
    if (c.z + r < nearClip_ || c.z - r > farClip_) return false;
    if (orthographic_) return std::abs(c.x) - r <= halfW_ && std::abs(c.y) - r <= halfH_;
    // Side planes through the eye: distance of the centre from each plane, normals normalised.
    const float nx = 1.0f / std::sqrt(1.0f + halfW_ * halfW_);
    const float ny = 1.0f / std::sqrt(1.0f + halfH_ * halfH_);
    // Positive is outside: with halfW_ 1, x 3, z 1 and r 1, (3 - 1) * 0.707 = 1.41 exceeds 1, so
    // the sphere is rejected.
    if ((std::abs(c.x) - c.z * halfW_) * nx > r) return false;
    if ((std::abs(c.y) - c.z * halfH_) * ny > r) return false;
    return true;
}

}  // namespace gloam

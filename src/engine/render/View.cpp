#include "engine/render/View.h"

namespace gloam {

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
    sx_ = viewport.w * 0.5f / halfW_;
    sy_ = viewport.h * 0.5f / halfH_;
}

bool View::sphereVisible(const Vec3& c, float r) const {
    if (c.z + r < nearClip_ || c.z - r > farClip_) return false;
    if (orthographic_) return std::abs(c.x) - r <= halfW_ && std::abs(c.y) - r <= halfH_;
    // Side planes through the eye: distance of the centre from each plane, normals normalised.
    const float nx = 1.0f / std::sqrt(1.0f + halfW_ * halfW_);
    const float ny = 1.0f / std::sqrt(1.0f + halfH_ * halfH_);
    if ((std::abs(c.x) - c.z * halfW_) * nx > r) return false;
    if ((std::abs(c.y) - c.z * halfH_) * ny > r) return false;
    return true;
}

}  // namespace gloam

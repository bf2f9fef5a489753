#pragma once
// One camera's projection for one frame: world -> view space (x right, y up, z along the camera's forward) ->
// pixels of the target, y downwards as SDL draws.
#include "engine/core/Math.h"

namespace gloam {

struct PixelRect {
    float x = 0, y = 0, w = 1, h = 1;  // top-left origin, pixels
};

class View {
  public:
    View() = default;
    // fovDegrees is the vertical field of view; orthoSize is half the visible height in world units.
    View(const Vec3& position, const Quat& rotation, bool orthographic, float orthoSize, float fovDegrees,
         float nearClip, float farClip, const PixelRect& viewport);

    Vec3 toView(const Vec3& world) const {
        const Vec3 d = world - position_;
        return {glm::dot(d, right_), glm::dot(d, up_), glm::dot(d, forward_)};
    }
    // A view-space point in front of the near plane to pixels.
    Vec2 toPixels(const Vec3& v) const {
        if (orthographic_) return {cx_ + v.x * sx_, cy_ - v.y * sy_};
        const float inv = 1.0f / v.z;
        return {cx_ + v.x * sx_ * inv, cy_ - v.y * sy_ * inv};
    }
    // Pixels a world-space length covers at a view depth (particle and halo sizes).
    float pixelsPerUnit(float depth) const { return orthographic_ ? sy_ : sy_ / std::max(depth, nearClip_); }

    // The very same projection, bit for bit: everything drawn through one is drawn through the other alike.
    bool sameAs(const View& o) const;

    // Inside the view volume, given a bounding sphere in view space.
    bool sphereVisible(const Vec3& centre, float radius) const;

    const Vec3& position() const { return position_; }
    const Vec3& forward() const { return forward_; }
    const Vec3& right() const { return right_; }
    const Vec3& up() const { return up_; }
    bool orthographic() const { return orthographic_; }
    float nearClip() const { return nearClip_; }
    float farClip() const { return farClip_; }
    const PixelRect& viewport() const { return viewport_; }

  private:
    Vec3 position_{0}, right_{1, 0, 0}, up_{0, 1, 0}, forward_{0, 0, 1};
    bool orthographic_ = false;
    float nearClip_ = 0.3f, farClip_ = 1000.0f;
    float halfW_ = 1, halfH_ = 1;  // ortho: world half extents; perspective: tan of half angles
    float cx_ = 0, cy_ = 0, sx_ = 1, sy_ = 1;
    PixelRect viewport_;
};

}  // namespace gloam

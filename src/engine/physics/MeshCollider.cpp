/*
 * Builds a convex hull from a point list, or a box from size_ when no point is usable. Both
 * setters report through shapeChanged, though only setSize skips an equal value. Points are scaled
 * as they are added, so the hull itself needs no scaling.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/PhysicsInternal.h"

namespace gloam {

using namespace physics_detail;

namespace {
// Bullet pads hulls by their margin; keep it small so a crate's hull is about the size it looks.
constexpr float kHullMargin = 0.01f;
}  // namespace

void MeshCollider::reflect(Reflector<MeshCollider>& r) {
    r.base<Collider>();
    GLOAM_FIELD_SET(r, points_, &MeshCollider::setPoints);
    GLOAM_FIELD_SET(r, size_, &MeshCollider::setSize);
}

void MeshCollider::setPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    shapeChanged();
}

void MeshCollider::setSize(const Vec3& s) {
    if (s == size_) return;
    size_ = s;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::createShape(const Vec3& scale) const {
    if (!points_.empty()) {
        auto hull = std::make_unique<btConvexHullShape>();
        bool bad = false;
        for (const Vec3& p : points_) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                bad = true;
                continue;
            }
            // False puts off the bounding box update for each point; recalcLocalAabb below does it
            // once for all.
            hull->addPoint(toBt(p * scale), false);
        }
        if (bad) logWarning(node().path() + ": mesh collider points that are not numbers are left out");
        if (hull->getNumPoints() > 0) {
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            return hull;
        }
    }
    const Vec3 half = glm::max(shapeSize(node(), "size", size_, Vec3(1.0f)) * scale * 0.5f, Vec3(kMinExtent));
    return std::make_unique<btBoxShape>(toBt(half));
}

float MeshCollider::volume(const Vec3& scale) const {
    if (points_.empty()) {
        const Vec3 s = glm::abs(size_ * scale);
        return s.x * s.y * s.z;
    }
    // Starting inverted lets the first finite point set both bounds. The bounding box stands in
    // for the hull: points spanning 2 by 1 by 3 at unit scale give 6.
    Vec3 mn(INFINITY), mx(-INFINITY);
    for (const Vec3& p : points_) {
        mn = glm::min(mn, p * scale);
        mx = glm::max(mx, p * scale);
    }
    const Vec3 s = mx - mn;
    // An infinite coordinate makes the product non-finite, which counts as 0.
    return std::isfinite(s.x * s.y * s.z) ? s.x * s.y * s.z : 0.0f;
}

}  // namespace gloam

/*
 * Builds a Bullet capsule from a radius, a full height and an axis. The setters ignore equal
 * values and otherwise report through shapeChanged. createShape takes scaled measurements from
 * dimensions, then picks the Bullet class for the axis; volume works from the raw fields instead,
 * using their absolute values.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/PhysicsInternal.h"

namespace gloam {

using namespace physics_detail;

void CapsuleCollider::reflect(Reflector<CapsuleCollider>& r) {
    r.base<Collider>();
    GLOAM_FIELD_SET(r, radius_, &CapsuleCollider::setRadius);
    GLOAM_FIELD_SET(r, height_, &CapsuleCollider::setHeight);
    GLOAM_FIELD_SET(r, direction_, &CapsuleCollider::setDirection);
}

void CapsuleCollider::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (h == height_) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(CapsuleDirection d) {
    if (d == direction_) return;
    direction_ = d;
    shapeChanged();
}

int CapsuleCollider::axis() const {
    const int a = static_cast<int>(direction_);
    if (a >= 0 && a <= 2) return a;
    logWarning(node().path() + ": capsule direction " + std::to_string(a) + " is not 0, 1 or 2; using Y");
    return 1;
}

void CapsuleCollider::dimensions(const Vec3& scale, float& radius, float& cylinder) const {
    const int a = axis();
    // The caps stay round, so the larger of the two cross scales wins: along Y with scale (2, 1,
    // 3), the radius is multiplied by 3.
    const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    radius = std::max(shapeLength(node(), "radius", radius_, 0.5f) * across, kMinExtent);
    const float length = shapeLength(node(), "height", height_, 2.0f) * scale[a];
    // Bullet wants the length between the cap centres: height 2 with radius 0.5 leaves 1, and
    // height 0.8 gives 0, a sphere.
    cylinder = std::max(length - 2.0f * radius, 0.0f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::createShape(const Vec3& scale) const {
    float radius = 0, cylinder = 0;
    dimensions(scale, radius, cylinder);
    switch (axis()) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

float CapsuleCollider::volume(const Vec3& scale) const {
    const int a = std::clamp(static_cast<int>(direction_), 0, 2);
    const float r = std::abs(radius_) * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    const float cylinder = std::max(std::abs(height_) * scale[a] - 2.0f * r, 0.0f);
    // Cylinder plus the two caps, which together make one full sphere.
    return kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
}

}  // namespace gloam

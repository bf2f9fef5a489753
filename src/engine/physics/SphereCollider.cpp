/*
 * Supplies a sphere's Bullet shape and its volume, both from the local radius and the scale passed
 * in.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/PhysicsInternal.h"

namespace gloam {

using namespace physics_detail;

void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    r.base<Collider>();
    GLOAM_FIELD_SET(r, radius_, &SphereCollider::setRadius);
}

void SphereCollider::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::createShape(const Vec3& scale) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    // The minimum applies after scaling, so a tiny scale cannot shrink the shape to nothing.
    return std::make_unique<btSphereShape>(
        std::max(shapeLength(node(), "radius", radius_, 0.5f) * s, kMinExtent));
}

float SphereCollider::volume(const Vec3& scale) const {
    // Radius 0.5 with scale (1,2,1) gives r = 1 and a volume of about 4.19.
    const float r = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
    return 4.0f / 3.0f * kPi * r * r * r;
}

}  // namespace gloam

/*
 * Turns full edge lengths into a Bullet box, and reports a size through shapeChanged only when it
 * differs.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/PhysicsInternal.h"

namespace gloam {

using namespace physics_detail;

void BoxCollider::reflect(Reflector<BoxCollider>& r) {
    r.base<Collider>();
    GLOAM_FIELD_SET(r, size_, &BoxCollider::setSize);
}

void BoxCollider::setSize(const Vec3& s) {
    if (s == size_) return;
    size_ = s;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::createShape(const Vec3& scale) const {
    // btBoxShape takes half extents: size (2, 1, 1) at scale (1, 3, 1) gives (1, 1.5, 0.5).
    const Vec3 half = glm::max(shapeSize(node(), "size", size_, Vec3(1.0f)) * scale * 0.5f, Vec3(kMinExtent));
    return std::make_unique<btBoxShape>(toBt(half));
}

float BoxCollider::volume(const Vec3& scale) const {
    const Vec3 s = glm::abs(size_ * scale);
    return s.x * s.y * s.z;
}

}  // namespace gloam

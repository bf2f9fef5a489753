#pragma once
// Exact ray tests against the shapes colliders make. Bullet's general convex cast is slow and misses capsule
// surfaces by up to 2 mm; boxes, spheres and capsules have closed forms. A ray that starts inside a shape
// does not hit it.
#include <btBulletDynamicsCommon.h>

namespace gloam::physics_detail {

struct ShapeHit {
    float distance = 0;  // along the ray, world units
    btVector3 normal;    // world, unit
};

// dir must be unit length. object is the shape's collision object (used only for shapes without a closed
// form).
bool rayTestShape(const btCollisionShape& shape, const btTransform& shapeToWorld, const btVector3& from,
                  const btVector3& dir, float maxDistance, btCollisionObject* object, ShapeHit& hit);

}  // namespace gloam::physics_detail

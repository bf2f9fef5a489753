#pragma once
// The physics system's records of colliders and bodies, shared by the files of this module only.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/physics/RayGrid.h"

namespace gloam {

class Collider;
class PhysicsSystem;
class Rigidbody;

namespace physics_detail {

struct BodyEntry;
struct ColliderEntry;

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Smallest dimension a shape is built with, world units: zero-sized shapes make Bullet divide by zero.
inline constexpr float kMinExtent = 1e-4f;

// A shape dimension from data: its absolute value, or fallback (with a warning naming it) when not finite.
inline float shapeLength(const Node& n, const char* what, float v, float fallback) {
    if (std::isfinite(v)) return std::abs(v);
    logWarning(n.path() + ": collider " + what + " " + std::to_string(v) + " is not a number; using " +
               std::to_string(fallback));
    return fallback;
}

inline Vec3 shapeSize(const Node& n, const char* what, const Vec3& v, const Vec3& fallback) {
    return {shapeLength(n, what, v.x, fallback.x), shapeLength(n, what, v.y, fallback.y),
            shapeLength(n, what, v.z, fallback.z)};
}

// A node's placement: world pose, or pose relative to a body's node.
struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
    bool operator==(const Pose&) const = default;
};

inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}

// World pose of a node, composed up the parent chain (the same values Node::position() and rotation() give,
// without building matrices).
inline Pose worldPose(const Node& n) {
    Pose p{n.localPosition(), n.localRotation(), n.localScale()};
    for (const Node* a = n.parent(); a; a = a->parent()) {
        p.position = a->localRotation() * (a->localScale() * p.position) + a->localPosition();
        p.rotation = a->localRotation() * p.rotation;
        p.scale *= a->localScale();
    }
    return p;
}

// What each Bullet collision object points back to (its user pointer).
struct PhysObject {
    enum class Kind : uint8_t { Static, Body, Trigger };
    Kind kind = Kind::Static;
    BodyEntry* body = nullptr;          // Body: itself; Trigger on a body: that body; else null
    ColliderEntry* collider = nullptr;  // the one collider of a Static or Trigger object
    uint32_t layerBits = 0;             // layers of its colliders
    uint32_t collideMask = 0;           // layers that some collider of it collides with
    bool dynamic = false;               // a Body that is not kinematic
    RayGrid::Item grid;                 // where ray casts find it
};

struct ColliderEntry {
    Collider* collider = nullptr;  // valid while this record exists (removed in onDisable/onDestroy)
    uint64_t serial = 0;           // new for each registration and trigger switch: contact pairs key on it
    BodyEntry* owner = nullptr;    // the body this collider is part of, when placed
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static scenery and triggers have their own object
    PhysObject info;                            // user data of object
    int childIndex = -1;                        // in owner's compound (solid colliders of bodies)
    // The node, its parent ... up to the owner's node or the world root, with each one's local transform when
    // pose was computed. A link that no longer holds means the collider was moved in the tree and must find
    // its owner again.
    struct Link {
        const Node* node;
        Pose local;
    };
    std::vector<Link> chain;
    size_t chainComposed = 0;    // links whose local transforms make up pose (all but the owner's node)
    Vec3 chainOwnerScale{0.0f};  // the owner's world scale when pose was computed
    Pose pose;                   // world pose (own objects) or pose relative to the owner's node (body parts)
    Vec3 builtScale{0.0f};       // world scale the shape was built for
    int layer = 0;
    uint32_t collideRow = ~0u;  // layers this collider's layer collides with
    bool placed = false;
    bool shapeDirty = true;
    size_t index = 0;  // in the system's list
};

struct BodyEntry {
    Rigidbody* rb = nullptr;  // valid while this record exists
    std::unique_ptr<btRigidBody> body;
    // Null when the body has no solid collider, or one whose shape serves directly (the usual case: cheaper
    // contacts and exact inertia).
    std::unique_ptr<btCompoundShape> compound;
    PhysObject info;
    std::vector<ColliderEntry*> solids;    // in compound child order
    std::vector<ColliderEntry*> triggers;  // trigger colliders that ride along
    Vec3 com{0.0f};  // centre of mass from the node's origin, in the node's rotated frame, world units
    Pose nodePose;   // the node's world pose as last applied to or written from the body
    Pose current;    // the node's world pose measured at the start of this step
    // The body transform the riding triggers were last placed from; they are placed again when it or one of
    // their own poses (triggersStale) changes.
    btTransform followed;
    bool triggersStale = true;
    Vec3 preStepVelocity{0.0f};
    btTransform preStepTransform;
    int depth = 0;
    bool movedThisStep = false;  // awake at some time during the current step
    bool compoundDirty = true;
    size_t index = 0;
};

}  // namespace physics_detail
}  // namespace gloam

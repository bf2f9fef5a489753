#pragma once
// What a component hears in onCollisionEnter: the other side of a new contact between two solid colliders.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gloam {

class Collider;
class Node;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0.0f};      // world position, midway between the two surfaces
    Vec3 normal{0.0f};     // unit world direction from the other collider towards this one
    float separation = 0;  // distance between the surfaces, world units; negative when they overlap
};

struct Collision {
    Ref<Collider> collider;              // the other collider (its node carries the tag game code tests)
    Ref<Node> node;                      // the other collider's own node
    Ref<Rigidbody> rigidbody;            // the other collider's body; empty for static scenery
    Ref<Collider> thisCollider;          // the collider of the receiving side that was touched
    std::vector<ContactPoint> contacts;  // at least one
    Vec3 relativeVelocity{0.0f};  // velocity of the other body relative to this one just before the step, m/s

    // The node a ray would report for the other side: its body's node, or the collider's own node.
    Node* ownerNode() const;
};

}  // namespace gloam

#pragma once
// Results and options of physics queries.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace gloam {

class Collider;
class Node;
class Rigidbody;

// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Collide };

// One ray hit. The references read empty once their objects are destroyed, so a hit may be kept.
struct RaycastHit {
    Ref<Collider> collider;    // the collider hit (its node carries the tag)
    Ref<Node> node;            // the collider's body's node, or its own node for static scenery
    Ref<Rigidbody> rigidbody;  // the collider's body; empty for static scenery
    Vec3 point{0.0f};          // world position of the hit
    Vec3 normal{0.0f};         // unit surface normal at the hit, facing the ray's origin
    float distance = 0;        // from the ray's origin to point, world units
};

}  // namespace gloam

/*
 * Lets game code query a world without getting hold of its PhysicsSystem first; the class has no
 * state, and the world to search is an argument of each call.
 */
#pragma once
// Physics queries for game code: Physics::raycast(world(), origin, direction, 10, mask).
// Without a physics system in the world every query finds nothing.
#include <optional>
#include <vector>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RaycastHit.h"

namespace gloam {

class Physics {
  public:
    // Asks for the longest ray there is, which the system cuts to 10000 units.
    static constexpr float kInfinity = PhysicsSystem::kInfinity;

    // Leaving out the mask selects the world's default raycast mask, while a mask with no bits set
    // matches nothing.
    static std::optional<RaycastHit> raycast(World& world, const Vec3& origin, const Vec3& direction,
                                             float maxDistance = kInfinity,
                                             std::optional<LayerMask> mask = std::nullopt,
                                             QueryTriggers triggers = QueryTriggers::Ignore);
    // Hits come sorted, nearest first.
    static std::vector<RaycastHit> raycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity,
                                              std::optional<LayerMask> mask = std::nullopt,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    // A collider is listed once, however many contacts it has.
    static std::vector<Collider*> overlapSphere(World& world, const Vec3& centre, float radius,
                                                std::optional<LayerMask> mask = std::nullopt,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
};

}  // namespace gloam

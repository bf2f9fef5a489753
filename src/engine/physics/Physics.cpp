/*
 * Forwards the queries of game code to the PhysicsSystem of the given world, which is looked up
 * again on each call, so nothing is cached here. Arguments pass through unchanged: checking them,
 * capping the ray length and choosing the default mask are left to the system.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"

namespace gloam {

std::optional<RaycastHit> Physics::raycast(World& world, const Vec3& origin, const Vec3& direction,
                                           float maxDistance, std::optional<LayerMask> mask,
                                           QueryTriggers triggers) {
    auto* ps = world.system<PhysicsSystem>();
    if (!ps) return std::nullopt;
    return ps->raycast(origin, direction, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                            float maxDistance, std::optional<LayerMask> mask,
                                            QueryTriggers triggers) {
    auto* ps = world.system<PhysicsSystem>();
    if (!ps) return {};
    return ps->raycastAll(origin, direction, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(World& world, const Vec3& centre, float radius,
                                              std::optional<LayerMask> mask, QueryTriggers triggers) {
    auto* ps = world.system<PhysicsSystem>();
    // An empty list also comes back for a radius the system refuses, such as a negative one.
    if (!ps) return {};
    return ps->overlapSphere(centre, radius, mask, triggers);
}

}  // namespace gloam

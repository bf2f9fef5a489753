/*
 * Tracks whether the player is in the volume and, while so, casts a ray each physics step to
 * decide whether to burn them.
 */
#include "mechanics/flametrower.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "player/PlayerController.h"

namespace gloam {

void flametrower::onTriggerEnter(Collider& other) {
    if (other.node().compareTag("Player")) flame = true;
}

void flametrower::onTriggerExit(Collider& other) {
    if (other.node().compareTag("Player")) flame = false;
}

void flametrower::fixedUpdate() {
    if (!flame) return;
    const Vec3 along = node().parent() ? node().parent()->up() : node().up();
    // The mask is inverted because the field lists layers to skip, while the raycast takes layers
    // to hit.
    const auto hit = Physics::raycast(world(), node().position(), along, kReach, ~ignorelayers);
    // The first thing hit must be the player, so a wall in front blocks the burn.
    if (!hit || !hit->node || !hit->collider || !hit->collider->node().compareTag("Player")) return;
    auto* player = hit->node->getComponent<PlayerController>();
    if (!player) return;
    // The burn belongs to the flame thrower: it ends if the flame thrower goes away.
    startRoutine(player->burn());
    logEvent("flame", "playerburnt");
    // Limits it to one burn per entry; the player must enter again to re-arm it.
    flame = false;
}

void flametrower::reflect(Reflector<flametrower>& r) {
    r.state("flame", &flametrower::flame).field("ignorelayers", &flametrower::ignorelayers);
}

}  // namespace gloam

/*
 * Casts the beam's ray each frame, trims the visible mesh to it and burns the character on
 * contact. Enabling disarms the beam until waitasec has run; update always fits the mesh first and
 * looks for a victim only once armed.
 */
#include "enemies/attack1witch.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "player/PlayerController.h"

namespace gloam {

void attack1witch::onEnable() {
    startattack = false;
    startRoutine(waitasec());
}

Routine attack1witch::waitasec() {
    co_await seconds(kArming);
    startattack = true;
}

void attack1witch::update() {
    Node* origin = point.get();
    if (!origin) return;
    const auto cast = Physics::raycast(world(), origin->position(), origin->forward(), kReach);
    // Comes before the armed test, so the beam is already cut short at obstacles while it cannot
    // burn yet.
    fitMesh(cast);
    if (playerdead || !startattack) return;
    hit = cast;
    if (!hit || !hit->node || !hit->node->compareTag("Player")) return;
    if (auto* victim = hit->node->getComponentInParent<PlayerController>()) {
        // Owned by the beam: the witch switching the beam off ends the burn there.
        startRoutine(victim->burn());
        playerdead = true;
    }
}

void attack1witch::fitMesh(const std::optional<RaycastHit>& cast) {
    auto* mesh = node().getComponent<MeshRenderer>();
    if (!mesh) return;
    // Remembered once, because scaling the already trimmed values would shrink the mesh further
    // every frame.
    if (!authored_) authored_.emplace(mesh->size.x, mesh->center.x);
    // A hit at 4 of 10 units gives 0.4: a mesh of length 10 centred at 5 becomes length 4 centred
    // at 2, so its near end stays at 0. No hit gives the full length.
    const float share = cast ? std::clamp(cast->distance / kReach, 0.0f, 1.0f) : 1.0f;
    mesh->size.x = authored_->first * share;
    mesh->center.x = authored_->second * share;
}

void attack1witch::reflect(Reflector<attack1witch>& r) {
    r.field("point", &attack1witch::point)
        .state("playerdead", &attack1witch::playerdead)
        .state("startattack", &attack1witch::startattack);
}

}  // namespace gloam

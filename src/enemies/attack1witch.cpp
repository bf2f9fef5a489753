#include "enemies/attack1witch.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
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
    if (playerdead || !startattack) return;
    Node* origin = point.get();
    if (!origin) return;
    hit = Physics::raycast(world(), origin->position(), origin->forward(), kReach);
    if (!hit || !hit->node || !hit->node->compareTag("Player")) return;
    if (auto* victim = hit->node->getComponentInParent<PlayerController>()) {
        // Owned by the beam: the witch switching the beam off ends the burn there.
        startRoutine(victim->burn());
        playerdead = true;
    }
}

void attack1witch::reflect(Reflector<attack1witch>& r) {
    r.field("point", &attack1witch::point)
        .state("playerdead", &attack1witch::playerdead)
        .state("startattack", &attack1witch::startattack);
}

}  // namespace gloam

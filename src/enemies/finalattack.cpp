/*
 * Moves the witch's projectile and resolves what it meets. awake finds the character, start aims
 * at it once, and update then calls flyAndStrike, which flies straight on without correcting the
 * aim.
 */
#include "enemies/finalattack.h"

#include "enemies/reshoot.h"
#include "engine/assets/Template.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace gloam {

void flyAndStrike(Component& self, const std::shared_ptr<Template>& explosion,
                  std::optional<RaycastHit>& hit) {
    Node& n = self.node();
    World& w = self.world();
    // The step is per frame and not scaled by time: at 60 frames a second, 60 / 6 = 10 units a
    // second. The ray then starts from the new position.
    n.setPosition(n.position() + n.forward() * finalattack::kStep);
    hit = Physics::raycast(w, n.position(), n.forward(), finalattack::kRay);
    if (!hit || !hit->collider) return;
    Node& other = hit->node ? *hit->node : hit->collider->node();
    // Both tag and layer must match; a "Moveable" on another layer is struck like a wall and sets
    // off the explosion.
    const bool catcher = other.compareTag("Moveable") && w.layers().layerToName(other.layer()) == "Default";
    if (!catcher) {
        if (explosion) w.instantiate(*explosion, n.position(), Quat(1, 0, 0, 0));
    } else if (auto* back = other.getComponent<reshoot>()) {
        back->shoot();
    }
    // A crate without `reshoot` swallows the projectile without an explosion.
    w.destroy(&n);
}

void finalattack::awake() {
    player = world().findWithTag("Player");
}

void finalattack::start() {
    if (Node* p = player.get()) node().lookAt(p->position());
}

void finalattack::update() {
    flyAndStrike(*this, explosion, hit);
}

void finalattack::reflect(Reflector<finalattack>& r) {
    r.field("explosion", &finalattack::explosion).state("player", &finalattack::player);
}

}  // namespace gloam

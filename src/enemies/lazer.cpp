/*
 * Moves by setting the position directly, with no look ahead, so contact is noticed only by the
 * trigger callback, which ends the bolt whatever it touched.
 */
#include "enemies/lazer.h"

#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace gloam {

void lazer::update() {
    // No frame time enters: 60 frames a second give 60 units a second.
    node().setPosition(node().position() + node().right() * kStep);
}

void lazer::onTriggerEnter(Collider& other) {
    const Vec3 p = node().position();
    const Quat q = node().rotation();
    if (explosion) {
        if (other.node().compareTag("Player")) world().instantiate(*explosion, p, q);
        world().instantiate(*explosion, p, q);
    }
    world().destroy(&node());
}

void lazer::reflect(Reflector<lazer>& r) {
    r.field("explosion", &lazer::explosion);
}

}  // namespace gloam

/*
 * Swaps a crate for its broken version when a "zombieboss" collider enters the trigger.
 */
#include "mechanics/cube.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace gloam {

void cube::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag("zombieboss")) return;
    if (Node* b = broken.get()) {
        // Detached before the crate is destroyed, since a child would be destroyed along with it.
        b->setParent(nullptr, true);
        b->setActive(true);
    }
    if (Node* crate = node().parent()) world().destroy(crate);
}

void cube::reflect(Reflector<cube>& r) {
    r.field("broken", &cube::broken);
}

}  // namespace gloam

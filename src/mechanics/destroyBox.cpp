/*
 * Replaces the box with its two prepared parts: each is activated and detached, then the box's own
 * node is destroyed. Either part may be missing.
 */
#include "mechanics/destroyBox.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

void destroyBox::burst() {
    Node* c1 = child1.get();
    Node* c2 = child2.get();
    if (c1) c1->setActive(true);
    if (c2) {
        c2->setActive(true);
        c2->setParent(nullptr, true);
        if (auto* mesh = c2->getComponent<MeshCollider>()) mesh->setEnabled(true);
        // A kinematic body ignores gravity, so this is what lets the broken body fall.
        if (auto* rb = c2->getComponent<Rigidbody>()) rb->setKinematic(false);
    }
    if (c1) c1->setParent(nullptr, true);
    // Comes last, because parts still parented to the box would go with it.
    world().destroy(&node());
}

void destroyBox::reflect(Reflector<destroyBox>& r) {
    r.field("child1", &destroyBox::child1)
        .field("child2", &destroyBox::child2)
        .method("burst", &destroyBox::burst);
}

}  // namespace gloam

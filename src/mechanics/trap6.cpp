/*
 * Finds the crusher's animation once in start, looking on the parent before its children, and
 * plays it each time the player enters. With no parent the search ends without a warning, and the
 * trigger then does nothing.
 */
#include "mechanics/trap6.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

namespace gloam {

void trap6::start() {
    Node* parent = node().parent();
    if (!parent) return;
    anm = parent->getComponent<Animation>();
    if (!anm) anm = parent->getComponentInChildren<Animation>(true);
    if (!anm) logWarning(node().path() + ": trap6 finds no crusher animation under its parent");
}

void trap6::onTriggerEnter(Collider& other) {
    if (other.node().compareTag("Player") && anm) anm->play();
}

void trap6::reflect(Reflector<trap6>& r) {
    r.state("anm", &trap6::anm);
}

}  // namespace gloam

/*
 * Invokes the bound event list once, setting fired before the call so that a re-entry during the
 * handlers changes nothing.
 */
#include "story/storytrigger.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

namespace gloam {

void storytrigger::onTriggerEnter(Collider& other) {
    if (fired || !other.node().compareTag("Player")) return;
    fired = true;
    onEnter.invoke();
}

void storytrigger::reflect(Reflector<storytrigger>& r) {
    r.field("onEnter", &storytrigger::onEnter).state("fired", &storytrigger::fired);
}

}  // namespace gloam

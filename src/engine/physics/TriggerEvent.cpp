/*
 * Filters trigger entries by tag and passes the matching ones on to an event list.
 */
#include "engine/physics/TriggerEvent.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

void TriggerEvent::onTriggerEnter(Collider& other) {
    const Rigidbody* body = other.attachedRigidbody();
    const bool tagged = other.node().compareTag(tag) || (body && body->node().compareTag(tag));
    if (!tagged || (once && fired_)) return;
    // Set before invoke, so with once an event that causes another entry cannot fire the list
    // again.
    fired_ = true;
    onEnter.invoke();
}

void TriggerEvent::reflect(Reflector<TriggerEvent>& r) {
    r.field("tag", &TriggerEvent::tag)
        .field("once", &TriggerEvent::once)
        .field("onEnter", &TriggerEvent::onEnter);
}

}  // namespace gloam

/*
 * Makes the pointer and drag event lists of an EventTrigger available to data under their field
 * names, so that calls can be attached to them in a scene.
 */
#include "engine/ui/EventTrigger.h"

namespace gloam {

void EventTrigger::reflect(Reflector<EventTrigger>& r) {
    r.field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp)
        .field("pointerClick", &EventTrigger::pointerClick)
        .field("beginDrag", &EventTrigger::beginDrag)
        .field("drag", &EventTrigger::drag)
        .field("endDrag", &EventTrigger::endDrag)
        .field("pointerEnter", &EventTrigger::pointerEnter)
        .field("pointerExit", &EventTrigger::pointerExit);
}

}  // namespace gloam

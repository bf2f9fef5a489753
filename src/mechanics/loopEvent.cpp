/*
 * Fires the entries one at a time from a single routine, with `curevent` holding the place in the
 * list.
 */
#include "mechanics/loopEvent.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace gloam {

void loopEvent::awake() {
    if (Event.empty()) logWarning(node().path() + ": loopEvent has no entries; its chain does nothing");
}

void loopEvent::start() {
    // Started when the scene starts rather than inside awake, so every entry's targets exist and are awake.
    if (!Event.empty()) startRoutine(chain());
}

Routine loopEvent::chain() {
    co_await seconds(startafter);
    for (;;) {
        // The gap also precedes the first entry: with startafter 2 and timegap 1, entries fire at
        // 3 s, 4 s and so on.
        co_await seconds(timegap);
        // A finished chain without loop leaves `curevent` at the list's size; this brings it back
        // to 0 if chain runs again.
        if (curevent < 0 || curevent >= static_cast<int32_t>(Event.size())) curevent = 0;
        Event[static_cast<size_t>(curevent)].invoke();
        ++curevent;
        if (curevent >= static_cast<int32_t>(Event.size())) {
            if (!loop) co_return;
            curevent = 0;
        }
    }
}

void loopEvent::reflect(Reflector<loopEvent>& r) {
    r.field("timegap", &loopEvent::timegap)
        .field("startafter", &loopEvent::startafter)
        .field("loop", &loopEvent::loop)
        .field("Event", &loopEvent::Event)
        .state("curevent", &loopEvent::curevent);
}

}  // namespace gloam

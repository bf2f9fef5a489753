/*
 * The routine starts in onEnable, so enabling the gun again begins with the startafter wait.
 */
#include "enemies/lazergun.h"

#include <algorithm>

#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void lazergun::onEnable() {
    startRoutine(fire());
}

Routine lazergun::fire() {
    co_await seconds(startafter);
    for (;;) {
        // Place and rotation are read for each shot; without a bolt template the beat goes on and
        // nothing spawns.
        if (bolt) world().instantiate(*bolt, node().position(), node().rotation());
        // A zero gap would spawn a bolt every frame forever.
        co_await seconds(std::max(timegap, 0.02f));
    }
}

void lazergun::reflect(Reflector<lazergun>& r) {
    r.field("bolt", &lazergun::bolt)
        .field("timegap", &lazergun::timegap)
        .field("startafter", &lazergun::startafter);
}

}  // namespace gloam

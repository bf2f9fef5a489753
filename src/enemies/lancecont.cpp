/*
 * Flight runs in update until the ray meets a solid collider; clearing move then ends the flight
 * for good, and destr takes over for the shatter.
 */
#include "enemies/lancecont.h"

#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace gloam {

void lancecont::start() {
    world().destroy(&node(), kLifetime);
    if (misttrail) world().instantiate(*misttrail, node().position(), node().rotation());
}

void lancecont::update() {
    if (!move) return;
    // Through the rotation only: a long, thick lance flies as fast as a small one.
    node().translate(Vec3(kStep, 0, 0), Space::Self);
    // Cast after the step: the 1-unit ray is longer than the step of about 0.67, so the rays of
    // successive frames overlap and leave no gap.
    const auto hit = Physics::raycast(world(), node().position(), node().right(), kRay, ~ignore);
    if (!hit || !hit->collider || hit->collider->isTrigger()) return;
    move = false;
    startRoutine(destr());
    node().setParent(&hit->collider->node(), true);
}

Routine lancecont::destr() {
    co_await realSeconds(kStuck);
    // Read after the wait, so the effects appear where the carrying object has taken the lance.
    const Vec3 p = node().position();
    const Quat q = node().rotation();
    if (mist) world().instantiate(*mist, p, q);
    if (crash) world().instantiate(*crash, p, q);
    world().destroy(&node());
}

void lancecont::reflect(Reflector<lancecont>& r) {
    r.state("move", &lancecont::move)
        .field("crash", &lancecont::crash)
        .field("mist", &lancecont::mist)
        .field("misttrail", &lancecont::misttrail)
        .field("ignore", &lancecont::ignore);
}

}  // namespace gloam

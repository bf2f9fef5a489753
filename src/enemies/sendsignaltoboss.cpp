#include "enemies/sendsignaltoboss.h"

#include "enemies/zombieBoss.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace gloam {

void sendsignaltoboss::start() {
    zmb = node().getComponentInParent<zombieBoss>();
}

void sendsignaltoboss::onTriggerEnter(Collider& other) {
    if (other.node().compareTag("Spikes"))
        if (zombieBoss* boss = zmb.get()) boss->attackstage1();
}

void sendsignaltoboss::onCollisionEnter(Collision& collision) {
    Collider* other = collision.collider.get();
    if (!other || !other->node().compareTag("bullet")) return;
    // Run here, not on the boss: the death sequence belongs to the receiver that took the hit. A ball that
    // bounces into the boss again (or hits a second receiver) finds it already dying.
    if (zombieBoss* boss = zmb.get(); boss && !boss->died) startRoutine(boss->death());
}

void sendsignaltoboss::reflect(Reflector<sendsignaltoboss>& r) {
    r.state("zmb", &sendsignaltoboss::zmb);
}

}  // namespace gloam

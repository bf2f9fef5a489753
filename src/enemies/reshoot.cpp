/*
 * A catch runs in two steps joined by temp: shoot spawns the projectile with its flight switched
 * off, and attacknow aims it and switches it on after the hold. Apart from that, update rights the
 * crate.
 */
#include "enemies/reshoot.h"

#include "enemies/witchfinalattack.h"
#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

namespace {
void setReturnedFlying(Node* projectile, bool on) {
    if (!projectile) return;
    if (auto* f = projectile->getComponent<witchfinalattack>()) f->setEnabled(on);
}
}  // namespace

void reshoot::awake() {
    rb = node().getComponent<Rigidbody>();
    defpos = Vec3(0, 180, 0);
}

void reshoot::update() {
    // A kinematic crate is left as it is, however far it tips.
    if (Rigidbody* body = rb.get(); body && body->isKinematic()) return;
    float pitch = node().eulerAngles().x;
    // Brings the angle to -180..180: 350 becomes -10 and passes, 300 becomes -60 and resets the
    // crate.
    if (pitch > 180) pitch -= 360;
    if (pitch < -kMaxPitch || pitch > kMaxPitch) node().setEulerAngles(defpos);
}

void reshoot::shoot() {
    if (!attack) return;
    Node* from = point.get() ? point.get() : &node();
    temp = world().instantiate(*attack, from->position(), from->rotation());
    setReturnedFlying(temp.get(), false);
    startRoutine(attacknow());
}

Routine reshoot::attacknow() {
    co_await seconds(kHold);
    // A second catch within the wait replaced temp: the earlier projectile is left where it was spawned.
    Node* t = temp.get();
    if (!t) co_return;
    // Aimed after the wait, at where the witch is now; without her it keeps its spawn rotation.
    if (Node* w = witch.get()) t->lookAt(w->position());
    setReturnedFlying(t, true);
}

void reshoot::reflect(Reflector<reshoot>& r) {
    r.field("attack", &reshoot::attack)
        .field("point", &reshoot::point)
        .field("witch", &reshoot::witch)
        .method("shoot", &reshoot::shoot)
        .state("rb", &reshoot::rb)
        .state("temp", &reshoot::temp)
        .state("defpos", &reshoot::defpos);
}

}  // namespace gloam

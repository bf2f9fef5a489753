/*
 * When the player enters, the animation and the sound start at once, each only if start found its
 * component, while the push is left to a coroutine.
 */
#include "mechanics/trampoline.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

void trampoline::start() {
    ads = node().getComponent<AudioSource>();
    anm = node().getComponent<Animator>();
}

void trampoline::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag("Player")) return;
    if (anm) anm->play("bounce");
    if (ads) ads->play();
    startRoutine(addforce(Ref<Rigidbody>(other.attachedRigidbody())));
}

Routine trampoline::addforce(Ref<Rigidbody> body) {
    co_await seconds(0.2f);
    // The body was kept as a Ref over the wait, so one that no longer exists after 0.2 s is
    // skipped.
    if (Rigidbody* rb = body.get()) rb->addForce({0, force, 0}, ForceMode::Impulse);
}

void trampoline::reflect(Reflector<trampoline>& r) {
    r.state("ads", &trampoline::ads).state("anm", &trampoline::anm).field("force", &trampoline::force);
}

}  // namespace gloam

/*
 * Turns the character's entering and leaving into flags on the boss's animator, which also holds
 * the state tested here: "wake" and "stage2". The references are found in start, and without an
 * animator neither callback does anything.
 */
#include "enemies/playercheck.h"

#include "enemies/zombieBoss.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

namespace gloam {

void playercheck::start() {
    zmb = node().getComponentInParent<zombieBoss>();
    ads = node().getComponent<AudioSource>();
    anm = node().getComponentInParent<Animator>();
}

void playercheck::onTriggerEnter(Collider& other) {
    Animator* a = anm.get();
    if (!a || !other.node().compareTag("Player") || a->getBool("stage2")) return;
    if (ads) ads->play();
    a->setBool("attack", true);
    a->speed = 1;
    // The sound and the attack repeat on every entry; what follows is for the first only, since
    // this class never clears "wake".
    if (a->getBool("wake")) return;
    a->setBool("wake", true);
    logEvent("boss", "wake");
    // The routine is the boss's, but it is started on this component.
    if (zombieBoss* boss = zmb.get()) startRoutine(boss->idlesound());
}

void playercheck::onTriggerExit(Collider& other) {
    Animator* a = anm.get();
    if (!a || !other.node().compareTag("Player") || a->getBool("stage2")) return;
    startRoutine(attackstop());
}

Routine playercheck::attackstop() {
    co_await seconds(0.5f);
    if (Animator* a = anm.get(); a && a->getBool("attack")) a->setBool("attack", false);
}

void playercheck::reflect(Reflector<playercheck>& r) {
    r.state("anm", &playercheck::anm).state("ads", &playercheck::ads).state("zmb", &playercheck::zmb);
}

}  // namespace gloam

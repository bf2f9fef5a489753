/*
 * Drives a zombie through two timed routines. checkplayer repeats while the zombie waits, turning
 * it and playing the idle sound; killenemy sets the kill flag that ends this loop, hands the
 * character over to the game-over handling and starts kileffect for the sound, camera and blood.
 */
#include "enemies/ZombieControl.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "player/CameraControl.h"
#include "player/PlayerController.h"

namespace gloam {

void ZombieControl::start() {
    maincam = Camera::main(world());
    player = world().findWithTag("Player");
    anm = node().getComponent<Animator>();
    startRoutine(checkplayer());
    ads = node().getComponent<AudioSource>();
}

Routine ZombieControl::checkplayer() {
    co_await seconds(0.5f);
    // Tested after the wait, so a kill during the half second stops this pass before it can turn
    // the zombie or groan.
    if (kill) co_return;
    if (ads && !ads->isPlaying() && world().random().range(0, 5) >= 3) ads->playOneShot(idle);
    // Only z decides the facing: a character at greater z gives a yaw of -90, one at equal or
    // smaller z gives 90.
    if (Node* p = player.get())
        node().setEulerAngles(p->position().z > node().position().z ? Vec3(0, -90, 0) : Vec3(0, 90, 0));
    // Each pass starts its successor and ends, so the next check comes half a second later.
    startRoutine(checkplayer());
}

void ZombieControl::killenemy() {
    if (anm) anm->setTrigger("Kill");
    kill = true;
    logEvent("zombie", "kill");
    if (Node* p = player.get()) {
        if (Node* hand = handbone.get()) p->setParent(hand, true);
        if (auto* pc = p->getComponent<PlayerController>()) pc->gameovr();
    }
    startRoutine(kileffect());
}

Routine ZombieControl::kileffect() {
    if (ads) ads->playOneShot(attack);
    co_await seconds(0.8f);
    if (Camera* cam = maincam.get())
        if (auto* follow = cam->node().getComponent<CameraControl>()) follow->setEnabled(false);
    // Counted from the camera stopping, so the blood appears 0.8 + 2 = 2.8 seconds after the kill
    // began.
    co_await seconds(2);
    if (Node* blood = bloodfx.get()) blood->setActive(true);
}

void ZombieControl::reflect(Reflector<ZombieControl>& r) {
    r.field("handbone", &ZombieControl::handbone)
        .field("bloodfx", &ZombieControl::bloodfx)
        .field("idle", &ZombieControl::idle)
        .field("attack", &ZombieControl::attack)
        .state("ads", &ZombieControl::ads)
        .state("anm", &ZombieControl::anm)
        .state("maincam", &ZombieControl::maincam)
        .state("player", &ZombieControl::player)
        .state("kill", &ZombieControl::kill)
        .method("killenemy", &ZombieControl::killenemy);
}

}  // namespace gloam

/*
 * Looks up the components at start, then leaves a routine to enable the animator after the delay,
 * while playsoun uses the source found at start.
 */
#include "mechanics/anmdelay.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace gloam {

void anmdelay::start() {
    // Stays unset without playsound, so playsoun then warns and plays nothing.
    if (playsound) ads = node().getComponent<AudioSource>();
    anm = node().getComponent<Animator>();
    startRoutine(waitenable());
}

Routine anmdelay::waitenable() {
    co_await seconds(waittime);
    // Nothing here disables the animator beforehand, so it must begin disabled for the delay to
    // show.
    if (anm) anm->setEnabled(true);
}

void anmdelay::playsoun(int which) {
    if (!ads) {
        logWarning(node().path() + ": anmdelay.playsoun needs playsound set and an audio source");
        return;
    }
    ads->playOneShot(which != 0 ? clip2 : clip1);
}

void anmdelay::reflect(Reflector<anmdelay>& r) {
    r.field("waittime", &anmdelay::waittime)
        .field("playsound", &anmdelay::playsound)
        .field("clip1", &anmdelay::clip1)
        .field("clip2", &anmdelay::clip2)
        .state("anm", &anmdelay::anm)
        .state("ads", &anmdelay::ads)
        .method("playsoun", &anmdelay::playsoun);
}

}  // namespace gloam

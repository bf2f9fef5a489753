/*
 * Fetches the audio source from its own node once in start, then plays the splash on it at each
 * "Acid" entry; with no source found, entries stay silent.
 */
#include "mechanics/playsound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

namespace gloam {

void playsound::start() {
    ads = node().getComponent<AudioSource>();
}

void playsound::onTriggerEnter(Collider& other) {
    if (other.node().compareTag("Acid") && ads) ads->playOneShot(splash);
}

void playsound::reflect(Reflector<playsound>& r) {
    r.state("ads", &playsound::ads).field("splash", &playsound::splash);
}

}  // namespace gloam

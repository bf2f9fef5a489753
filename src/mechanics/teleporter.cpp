/*
 * Caches the object's audio source in start and plays it when a "Player" collider enters; target
 * is only published through reflect and plays no part in the sound.
 */
#include "mechanics/teleporter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

namespace gloam {

void teleporter::start() {
    thisaud = node().getComponent<AudioSource>();
}

void teleporter::onTriggerEnter(Collider& other) {
    if (other.node().compareTag("Player") && thisaud) thisaud->play();
}

void teleporter::reflect(Reflector<teleporter>& r) {
    r.field("target", &teleporter::target).state("thisaud", &teleporter::thisaud);
}

}  // namespace gloam

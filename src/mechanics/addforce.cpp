/*
 * Gives the node's body a single push at start and plays its audio source on each collision; a
 * missing body or source skips just that part.
 */
#include "mechanics/addforce.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

void addforce::start() {
    ads = node().getComponent<AudioSource>();
    if (auto* rb = node().getComponent<Rigidbody>()) rb->addForce(node().right() * force, ForceMode::Force);
}

void addforce::onCollisionEnter(Collision&) {
    if (ads) ads->play();
}

void addforce::reflect(Reflector<addforce>& r) {
    r.field("force", &addforce::force).state("ads", &addforce::ads);
}

}  // namespace gloam

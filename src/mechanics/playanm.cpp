#include "mechanics/playanm.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

namespace gloam {

void playanm::start() {
    anm.clear();
    if (Node* parent = node().parent())
        for (Animation* a : Animation::allIn(*parent)) anm.emplace_back(a);
    if (anm.empty()) logWarning(node().path() + ": playanm finds no animation under its parent");
    ads = node().getComponent<AudioSource>();
}

void playanm::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag("Player")) return;
    Animation* first = anm.empty() ? nullptr : anm.front().get();
    // The sound marks the start of the movement: not again while the sound or the movement still runs.
    if (ads && !ads->isPlaying() && !(first && first->isPlaying())) ads->play();
    for (const Ref<Animation>& a : anm)
        if (a) a->play();
}

void playanm::reflect(Reflector<playanm>& r) {
    r.state("anm", &playanm::anm).state("ads", &playanm::ads);
}

}  // namespace gloam

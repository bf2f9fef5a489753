#include "mechanics/shutup.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void shutup::awake() {
    ads = node().getComponent<AudioSource>();
    if (ads) defvolume = ads->volume;
}

void shutup::update() {
    AudioSource* source = ads.get();
    if (!shutnow || !source || source->volume <= 0) return;
    // A zero or negative length would divide by nothing: such a fade is over at once.
    curtime = time > 0 ? curtime + world().time().deltaTime() / time : 1.0f;
    source->volume = defvolume * (1.0f - std::clamp(curtime, 0.0f, 1.0f));
}

void shutup::reflect(Reflector<shutup>& r) {
    r.field("time", &shutup::time)
        .field("shutnow", &shutup::shutnow)
        .state("ads", &shutup::ads)
        .state("defvolume", &shutup::defvolume)
        .state("curtime", &shutup::curtime);
}

}  // namespace gloam

/*
 * Places its object each frame at its starting position plus two layers of noise, which start()
 * creates and update() advances.
 */
#include "player/CameraShake.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void CameraShake::reflect(Reflector<CameraShake>& r) {
    r.field("bigRadius", &CameraShake::bigRadius)
        .field("bigSpeed", &CameraShake::bigSpeed)
        .field("smallRadius", &CameraShake::smallRadius)
        .field("smallSpeed", &CameraShake::smallSpeed)
        .state("initPos", &CameraShake::initPos);
}

void CameraShake::start() {
    myObject = &node();
    initPos = node().position();
    Random& random = world().cosmeticRandom();
    noiseBigX.emplace(bigSpeed, random);
    noiseBigY.emplace(bigSpeed, random);
    noiseSmallX.emplace(smallSpeed, random);
    noiseSmallY.emplace(smallSpeed, random);
}

void CameraShake::update() {
    // start() fills all four sources together, so testing one covers the rest.
    if (!myObject || !noiseBigX) return;
    const float dt = world().time().deltaTime();
    const float x = noiseSmallX->advance(dt) * smallRadius + noiseBigX->advance(dt) * bigRadius;
    const float y = noiseSmallY->advance(dt) * smallRadius + noiseBigY->advance(dt) * bigRadius;
    // Adding to initPos, not to the current position, keeps offsets from piling up; at the
    // defaults each axis stays within about 3.5 units.
    myObject->setPosition(initPos + Vec3(x, y, 0.0f));
}

}  // namespace gloam

#pragma once
// Makes its object wander around the place it started from with two layers of smooth noise: a slow, wide one
// and a fast, small one, in x and y only. It overwrites the object's position every frame, so nothing else
// may move the object while it runs.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "player/Noise.h"

namespace gloam {

class CameraShake : public Component {
  public:
    static void reflect(Reflector<CameraShake>& r);

    Ref<Node> myObject;        // this object, recorded at start
    Vec3 initPos{0.0f};        // world position at start; the centre of the wander
    float bigRadius = 3.0f;    // world units: amplitude of the slow noise
    float bigSpeed = 0.5f;     // noise units per second of the slow noise
    float smallRadius = 0.5f;  // world units: amplitude of the fast noise
    float smallSpeed = 2.0f;   // noise units per second of the fast noise

    // Made at start; empty before.
    std::optional<Noise> noiseBigX, noiseBigY, noiseSmallX, noiseSmallY;

    void start() override;
    void update() override;
};

}  // namespace gloam

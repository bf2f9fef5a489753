/*
 * Samples Perlin noise along a diagonal, stretching 0..1 to -1..1, so 0.5 becomes 0.
 */
#include "player/Noise.h"

#include "engine/core/Math.h"

namespace gloam {

Noise::Noise(float speed_, Random& random) : speed(speed_) {
    x = random.value();
    y = random.value();
}

float Noise::advance(float dt) {
    x += speed * dt;
    y += speed * dt;
    return 2.0f * math::perlinNoise(x, y) - 1.0f;
}

}  // namespace gloam

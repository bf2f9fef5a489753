#pragma once
// A small source of smooth noise: a point that drifts through two-dimensional Perlin noise. Each advance
// moves it diagonally by speed x frame time and samples the noise there, so successive values change
// smoothly.
#include "engine/core/Random.h"

namespace gloam {

class Noise {
  public:
    // The start point is drawn from random (two independent values in 0..1), so four sources made one after
    // another wander independently.
    Noise(float speed, Random& random);

    // Moves on by speed x dt in both coordinates and returns the noise there, in about -1..1.
    float advance(float dt);

    float x = 0;      // position in noise space
    float y = 0;      // position in noise space
    float speed = 0;  // noise units per second of frame time
};

}  // namespace gloam

#pragma once
// A seeded generator. Integer draws exclude the upper bound; real draws include both ends. A world has two:
// random() for draws that change the game (advert chance, rewards, which pieces fly where) and
// cosmeticRandom() for what only looks or sounds different (footstep variants, shake noise), so adding a
// sound never changes a reward or a recorded replay.
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace gloam {

class Random {
  public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }

    // a .. b-1; returns a when the range is empty.
    int range(int a, int b);
    // a .. b inclusive of both ends.
    float range(float a, float b);
    // 0 .. 1 inclusive.
    float value();
    Vec3 insideUnitSphere();

  private:
    std::mt19937_64 engine_;
};

}  // namespace gloam

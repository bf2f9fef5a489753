#pragma once
// The one seeded generator of a world. Integer draws exclude the upper bound; real draws include both ends.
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

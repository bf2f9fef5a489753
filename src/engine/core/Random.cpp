#include "engine/core/Random.h"

namespace gloam {

int Random::range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(engine_() % span));
}

float Random::value() {
    // Dividing by the largest draw (not one past it) makes 1.0 reachable, as the design wants.
    constexpr uint32_t kMax = 0xFFFFFFu;
    return static_cast<float>(engine_() & kMax) / static_cast<float>(kMax);
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

}  // namespace gloam

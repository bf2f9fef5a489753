#include "mechanics/randomRotate.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void randomRotate::start() {
    rand = {0, 0, 270};
    current_ = node().localEulerAngles();
}

int32_t randomRotate::pick(int32_t min, int32_t max) {
    Random& r = world().random();
    return r.range(0, 2) == 0 ? r.range(0, max) : r.range(min, 360);
}

void randomRotate::update() {
    if (glm::length(current_ - rand) < 0.00001f) {
        x = pick(minX, maxX);
        y = pick(minY, maxY);
        z = world().random().range(minZ, maxZ);
        rand = {float(x), float(y), float(z)};
        return;
    }
    const Vec3 next = current_ + (rand - current_) * std::clamp(world().time().deltaTime(), 0.0f, 1.0f);
    // Near the target a step can fall below the float resolution of angles in the hundreds: without the snap
    // the easing would stall a hair short of the target and never draw a new one.
    const bool stalled = next == current_ && world().time().deltaTime() > 0;
    current_ = stalled ? rand : next;
    node().setLocalEulerAngles(current_);
}

void randomRotate::reflect(Reflector<randomRotate>& r) {
    r.field("minX", &randomRotate::minX)
        .field("maxX", &randomRotate::maxX)
        .field("minY", &randomRotate::minY)
        .field("maxY", &randomRotate::maxY)
        .field("minZ", &randomRotate::minZ)
        .field("maxZ", &randomRotate::maxZ)
        .state("rand", &randomRotate::rand)
        .state("x", &randomRotate::x)
        .state("y", &randomRotate::y)
        .state("z", &randomRotate::z);
}

}  // namespace gloam

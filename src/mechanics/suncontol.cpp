/*
 * Lowers the world pitch a little on each update until it is 7 degrees or less; a zero or negative
 * time leaves the sun still.
 */
#include "mechanics/suncontol.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void suncontol::update() {
    Vec3 e = node().eulerAngles();
    if (e.x <= 7 || time <= 0) return;
    e.x -= world().time().fixedDeltaTime() / time;
    node().setEulerAngles(e);
}

void suncontol::reflect(Reflector<suncontol>& r) {
    r.field("time", &suncontol::time);
}

}  // namespace gloam

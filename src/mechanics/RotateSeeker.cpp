/*
 * Turns the node by speed times frame time: at 20, half a second gives 10 degrees.
 */
#include "mechanics/RotateSeeker.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void RotateSeeker::update() {
    node().rotate({0, Speed * world().time().deltaTime(), 0}, Space::World);
}

void RotateSeeker::reflect(Reflector<RotateSeeker>& r) {
    r.field("Speed", &RotateSeeker::Speed);
}

}  // namespace gloam

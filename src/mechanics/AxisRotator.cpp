/*
 * Scales each turn by frame time, so the speed does not depend on the frame rate.
 */
#include "mechanics/AxisRotator.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void AxisRotator::update() {
    // Axis.z 90, smooth 2 and a 0.02 s frame give 3.6 degrees.
    node().rotate(Axis * world().time().deltaTime() * smooth, Space::Self);
}

void AxisRotator::reflect(Reflector<AxisRotator>& r) {
    r.field("Axis", &AxisRotator::Axis).field("smooth", &AxisRotator::smooth);
}

}  // namespace gloam

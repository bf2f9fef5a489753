/*
 * Hands a taken checkpoint over to its marker.
 */
#include "level/checkPoint.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void checkPoint::reflect(Reflector<checkPoint>& r) {
    r.field("index", &checkPoint::index).field("end", &checkPoint::end).method("dest", &checkPoint::dest);
}

void checkPoint::dest() {
    if (end) {
        // Detached before the destroy below, which would otherwise take the marker along as a
        // child.
        end->setParent(nullptr, true);
        end->setActive(true);
    }
    world().destroy(&node());
}

}  // namespace gloam

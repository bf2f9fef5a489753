/*
 * Schedules the object's removal once, at start; changing the seconds later does not move it.
 */
#include "enemies/fxlifetime.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void fxlifetime::start() {
    if (seconds > 0) world().destroy(&node(), seconds);
}

void fxlifetime::reflect(Reflector<fxlifetime>& r) {
    r.field("seconds", &fxlifetime::seconds);
}

}  // namespace gloam

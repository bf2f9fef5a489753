#include "mechanics/MechanicsTypes.h"

#include "mechanics/teleporter.h"

namespace gloam {

void registerMechanicsTypes() {
    Registry::instance().add<teleporter>("teleporter");
}

}  // namespace gloam

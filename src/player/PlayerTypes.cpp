/*
 * Binds each player component class to a string name in the one shared Registry.
 */
#include "player/PlayerTypes.h"

#include "player/FixedJoystick.h"
#include "player/PlayerController.h"

namespace gloam {

void registerPlayerTypes() {
    Registry& r = Registry::instance();
    r.add<PlayerController>("PlayerController");
    r.add<FixedJoystick>("FixedJoystick");
}

}  // namespace gloam

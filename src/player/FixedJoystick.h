#pragma once
// The game's on-screen joystick: the engine's widget plus resetjoy, which the scene binds to a user-interface
// event so the stick lets go at once (the widget itself only recentres when the touch is released).
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace gloam {

class FixedJoystick : public Joystick {
  public:
    static void reflect(Reflector<FixedJoystick>& r);

    // Sets the value to (0, 0) and the handle's anchored position to (0, 0).
    void resetjoy();
};

}  // namespace gloam

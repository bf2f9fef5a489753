#pragma once
// A pressable button: a click (press and release over it) fires onClick while it is interactable.
#include "engine/reflect/EventList.h"
#include "engine/ui/Selectable.h"

namespace gloam {

class Button : public Selectable {
  public:
    static void reflect(Reflector<Button>& r);

    EventList onClick;  // calls from data plus listeners added by code; fired with no argument
    // Escape and the gamepad's second button press the top-most reachable button that has it: the back,
    // close or cancel of a menu screen or panel.
    bool cancel = false;

    // Fires onClick as a click by the player would (nothing when not interactable).
    void click();
    void onPointerClick(const PointerEvent&) override { click(); }
};

}  // namespace gloam

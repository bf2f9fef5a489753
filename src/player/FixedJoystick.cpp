/*
 * Zeroes the joystick's value and recentres its handle; without a handle only the value is reset.
 */
#include "player/FixedJoystick.h"

#include "engine/ui/RectTransform.h"

namespace gloam {

void FixedJoystick::reflect(Reflector<FixedJoystick>& r) {
    r.base<Joystick>().method("resetjoy", &FixedJoystick::resetjoy);
}

void FixedJoystick::resetjoy() {
    setInput(Vec2(0.0f));
    if (RectTransform* h = handleRect()) h->anchoredPosition = Vec2(0.0f);
}

}  // namespace gloam

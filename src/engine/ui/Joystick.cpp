/*
 * Converts pointer positions into a direction of length 1 at most and places the handle to match.
 * A press is treated as a drag, so the handle jumps to the finger at once; both go through
 * setInput and then moveHandleToInput, which reads the stored input_.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace gloam {

void Joystick::reflect(Reflector<Joystick>& r) {
    r.field("handleRange", &Joystick::handleRange)
        .field("deadZone", &Joystick::deadZone)
        .field("axisOptions", &Joystick::axisOptions)
        .field("background", &Joystick::background)
        .field("handle", &Joystick::handle);
}

void Joystick::awake() {
    if (!background) background = node().getComponent<RectTransform>();
}

void Joystick::setInput(const Vec2& in) {
    Vec2 v(std::isfinite(in.x) ? in.x : 0.0f, std::isfinite(in.y) ? in.y : 0.0f);
    if (axisOptions == AxisOptions::Horizontal) v.y = 0;
    if (axisOptions == AxisOptions::Vertical) v.x = 0;
    const float len = glm::length(v);
    // The unused axis is cleared before this limit: (3, 4) becomes (0.6, 0.8) with both axes, but
    // (1, 0) when horizontal.
    if (len > 1.0f) v /= len;
    input_ = v;
}

void Joystick::moveHandleToInput() {
    RectTransform* h = handle.get();
    RectTransform* bg = background.get();
    if (!h || !bg) return;
    h->anchoredPosition = input_ * (bg->size() * 0.5f) * handleRange;
}

void Joystick::onPointerDown(const PointerEvent& e) {
    onDrag(e);
}

void Joystick::onDrag(const PointerEvent& e) {
    RectTransform* bg = background.get();
    if (!bg) return;
    const Vec2 radius = bg->size() * 0.5f;
    // Written as a negation so that NaN is rejected along with zero, before the division by
    // radius.
    if (!(radius.x > 0) || !(radius.y > 0)) return;
    // Measured from the background's centre, so any pivot works.
    const UiRect r = bg->rect();
    Vec2 v = (bg->screenToLocal(e.position) - r.center()) / radius;
    // Values beyond the dead zone are not rescaled: with 0.2, an input of 0.3 stays 0.3.
    if (glm::length(v) <= deadZone) v = Vec2(0.0f);
    setInput(v);
    moveHandleToInput();
}

void Joystick::onPointerUp(const PointerEvent&) {
    input_ = Vec2(0.0f);
    if (RectTransform* h = handle.get()) h->anchoredPosition = Vec2(0.0f);
}

void Joystick::onDisable() {
    input_ = Vec2(0.0f);
}

}  // namespace gloam

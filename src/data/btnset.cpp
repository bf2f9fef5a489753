/*
 * Copies a saved layout onto a control and reads one back from it.
 */
#include "data/btnset.h"

namespace gloam {

void applyBtnset(const btnset& layout, ControlRect& control) {
    control.setAnchoredPosition({layout.anchoredPosition.x, layout.anchoredPosition.y});
    control.setSize({layout.scale.x, layout.scale.y});
    control.setColor(Color(1, 1, 1, layout.transp));
}

void applyStickBtnset(const btnset& layout, ControlRect& stick, ControlRect& knob) {
    applyBtnset(layout, stick);
    knob.setColor(Color(1, 1, 1, layout.transp));
    // A stick 150 units wide gets a knob of 150 / 1.5 = 100.
    knob.setSize({layout.scale.x / 1.5f, layout.scale.y / 1.5f});
}

// Only the alpha of the colour is kept; applyBtnset puts white back with it.
btnset captureBtnset(const ControlRect& control) {
    const Vec2 p = control.anchoredPosition();
    const Vec2 s = control.size();
    return btnset{Vec3(p.x, p.y, 0.0f), Vec3(s.x, s.y, 0.0f), control.color().a};
}

}  // namespace gloam

/*
 * Flips a boolean by click or from code and keeps the check graphic's enabled state equal to it.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace gloam {

void Toggle::reflect(Reflector<Toggle>& r) {
    r.base<Selectable>()
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("setIsOn", &Toggle::setIsOn);
}

void Toggle::awake() {
    Selectable::awake();
    show();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    // The graphic changes before the handlers run, so a handler that flips the switch again leaves
    // the final state shown.
    show();
    onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    // Runs even when the state is unchanged, which brings the graphic back in line.
    show();
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::show() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

}  // namespace gloam

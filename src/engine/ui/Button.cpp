/*
 * Exposes a button's fields and click() to data, and fires onClick only while isInteractable()
 * holds.
 */
#include "engine/ui/Button.h"

namespace gloam {

void Button::reflect(Reflector<Button>& r) {
    r.base<Selectable>()
        .field("onClick", &Button::onClick)
        .field("cancel", &Button::cancel)
        .method("click", &Button::click);
}

void Button::click() {
    if (isInteractable()) onClick.invoke();
}

}  // namespace gloam

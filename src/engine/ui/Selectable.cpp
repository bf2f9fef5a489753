/*
 * Keeps a pressable widget registered with the UI system while it is enabled, and turns its hover,
 * press and focus flags into one tint on the target graphic. The pointer handlers and setFocused
 * only flip flags; the colour follows at the next refreshTint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace gloam {

void Selectable::reflect(Reflector<Selectable>& r) {
    r.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("navigation", &Selectable::navigation)
        .field("defaultFocus", &Selectable::defaultFocus);
}

void Selectable::awake() {
    if (!targetGraphic) targetGraphic = node().getComponent<Graphic>();
}

void Selectable::onEnable() {
    if (auto* ui = world().system<UiSystem>()) {
        ui->addSelectable(this);
        if (defaultFocus) ui->requestFocus(this);
    }
    refreshTint();
}

void Selectable::onDisable() {
    if (auto* ui = world().system<UiSystem>()) ui->removeSelectable(this);
    // A widget disabled in the middle of a press must not come back still pressed or highlighted.
    hovered_ = pressed_ = focused_ = false;
    if (Graphic* g = targetGraphic.get()) g->setTint(Color::white());
}

void Selectable::refreshTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // The first match wins: a disabled widget shows disabledColor even while held, and a held one
    // shows pressedColor although it is hovered too.
    if (!interactable)
        g->setTint(disabledColor);
    else if (pressed_)
        g->setTint(pressedColor);
    else if (hovered_ || focused_)
        g->setTint(highlightedColor);
    else
        g->setTint(normalColor);
}

}  // namespace gloam

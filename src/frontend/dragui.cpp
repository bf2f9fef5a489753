/*
 * Turns presses and drags on one control into a selection in the settings menu and a new position
 * on screen. A press runs select(), which hands this control's size range, width and alpha to the
 * menu's sliders; each drag event runs dragTo(), which moves the control without touching the
 * selection.
 */
#include "frontend/dragui.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "frontend/settingmenu.h"

namespace gloam {

void dragui::reflect(Reflector<dragui>& r) {
    r.field("minsize", &dragui::minsize)
        .field("maxsize", &dragui::maxsize)
        .state("lastpos", &dragui::lastpos)
        .method("select", &dragui::select);
}

void dragui::start() {
    thisimg = node().getComponent<Image>();
    settingmen = node().parent() ? node().parent()->getComponentInParent<settingmenu>() : nullptr;
}

void dragui::onPointerDown(const PointerEvent&) {
    select();
}

void dragui::onDrag(const PointerEvent& e) {
    dragTo(e.position);
}

void dragui::select() {
    auto* rect = node().getComponent<RectTransform>();
    // A press on the control already selected stops here and leaves the sliders alone.
    if (!settingmen || !rect || !thisimg || settingmen->cur.get() == rect) return;
    settingmenu& m = *settingmen;
    // Cleared first: the slider changes below run the size and transparency handlers, which must not reach
    // the control selected before.
    m.cur.reset();
    if (Slider* s = m.size.get()) {
        s->setMaxValue(maxsize);
        s->setMinValue(minsize);
        s->setValue(rect->size().x);
    }
    if (Slider* t = m.transp.get()) t->setValue(thisimg->color.a);
    // Set last, so slider changes from now on reach this control.
    m.cur = rect;
}

void dragui::dragTo(const Vec2& pointer) {
    auto* rect = node().getComponent<RectTransform>();
    if (!rect) return;
    lastpos = rect->anchoredPosition;
    rect->setScreenPosition(pointer);
    const Vec2 screen = UiSystem::screenSizeOf(world());
    const Vec2 half = rect->screenRect().size * 0.5f;
    // The move is made first and undone if refused: a control 100 pixels wide on a 1920-pixel
    // screen accepts x from 50 to 1870, both ends included.
    if (pointer.x > screen.x - half.x || pointer.x < half.x || pointer.y > screen.y - half.y ||
        pointer.y < half.y)
        rect->anchoredPosition = lastpos;
}

}  // namespace gloam

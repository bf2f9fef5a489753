/*
 * Forwards layout and colour calls to a rectangle and a graphic, looking up each reference again
 * at every call. The two are checked separately, so a control with only a rectangle still moves
 * and resizes while its colour calls do nothing.
 */
#include "engine/ui/UiControl.h"

#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace gloam {

UiControl::UiControl(Graphic* graphic) : graphic_(graphic) {
    // A null graphic leaves both references unset.
    if (graphic) rect_ = graphic->node().getComponent<RectTransform>();
}

UiControl::UiControl(RectTransform* rect, Graphic* graphic) : rect_(rect), graphic_(graphic) {}

Vec2 UiControl::anchoredPosition() const {
    const RectTransform* r = rect_.get();
    return r ? r->anchoredPosition : Vec2(0.0f);
}

void UiControl::setAnchoredPosition(const Vec2& p) {
    if (RectTransform* r = rect_.get()) r->anchoredPosition = p;
}

Vec2 UiControl::size() const {
    const RectTransform* r = rect_.get();
    return r ? r->size() : Vec2(0.0f);
}

void UiControl::setSize(const Vec2& s) {
    if (RectTransform* r = rect_.get()) r->setSize(s);
}

Color UiControl::color() const {
    const Graphic* g = graphic_.get();
    return g ? g->color : Color::clear();
}

void UiControl::setColor(const Color& c) {
    if (Graphic* g = graphic_.get()) g->color = c;
}

void UiControl::apply(const Vec2& anchoredPosition, const Vec2& size, float alpha) {
    setAnchoredPosition(anchoredPosition);
    setSize(size);
    // Replaces the whole colour, so a tint set earlier through setColor is lost.
    setColor(Color(1, 1, 1, alpha));
}

}  // namespace gloam

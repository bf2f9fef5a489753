/*
 * Turns pointer positions and calls from code into one clamped value, and mirrors that value into
 * the anchors of the fill and handle rectangles. The setters all end in set, which clamps, stores,
 * moves the visuals and only then notifies. Pointer input takes a longer way there: the position
 * becomes a fraction of the drag area, then a value between the bounds.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace gloam {

void Slider::reflect(Reflector<Slider>& r) {
    r.base<Selectable>()
        .field("minValue", &Slider::min_)
        .field("maxValue", &Slider::max_)
        .field("wholeNumbers", &Slider::whole_)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue);
}

void Slider::awake() {
    Selectable::awake();
    // Data gives the value as written; settle it into the range without calling anyone.
    set(value_, false);
}

float Slider::clampValue(float v) const {
    // A NaN would pass through std::clamp unchanged, so it is replaced before the range is
    // applied.
    if (!std::isfinite(v)) v = min_;
    // The bounds may be given in reverse, but std::clamp needs the lower one first.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    const float nv = clampValue(v);
    const bool changed = nv != value_;
    // Stored before the handlers run: a handler that reads value() sees the new one, and one that
    // sets the same value again ends there because nothing changed.
    value_ = nv;
    updateVisuals();
    if (changed && notify) onValueChanged.invoke(nv);
}

void Slider::setValue(float v) {
    set(v, true);
}

void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::setMinValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    set(value_, true);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.0f;
    // Reversed bounds work too: with min 10, max 0 and value 4 this is (4 - 10) / (0 - 10) = 0.6.
    return math::clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float t) {
    setValue(min_ + (max_ - min_) * math::clamp01(t));
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        // At t = 0.25 a plain fill spans 0..0.25 and a reversed one 0.75..1. The anchors of the
        // other axis are left alone.
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed ? 1.0f - t : t;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

void Slider::valueFromPointer(const PointerEvent& e) {
    // The drag area is the handle's parent (where its anchors live), else the fill's, else the slider itself.
    const RectTransform* area = nullptr;
    for (const Ref<RectTransform>& part : {handleRect, fillRect})
        if (part && part->node().parent())
            if ((area = part->node().parent()->getComponent<RectTransform>())) break;
    if (!area) area = node().getComponent<RectTransform>();
    if (!area) return;
    const UiRect r = area->screenRect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // An area without extent would divide by zero, so the value stays as it is.
    if (!(r.size[axis] > 0)) return;
    // With an area starting at 100 and 200 wide, a pointer at 160 that grabbed the handle 10 right
    // of its centre gives (160 - 10 - 100) / 200 = 0.25, or 0.75 when reversed.
    float t = (e.position[axis] - grabOffset_[axis] - r.min[axis]) / r.size[axis];
    if (reversed) t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (!isInteractable()) return;
    // A press beside the handle keeps a zero offset, so the handle's centre goes to the pointer.
    grabOffset_ = Vec2(0.0f);
    if (RectTransform* handle = handleRect.get()) {
        const UiRect h = handle->screenRect();
        if (h.contains(e.position)) grabOffset_ = e.position - h.center();
    }
    valueFromPointer(e);
}

void Slider::onDrag(const PointerEvent& e) {
    if (isInteractable()) valueFromPointer(e);
}

}  // namespace gloam

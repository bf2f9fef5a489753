/*
 * Works out the colour a graphic shows: a timed blend between two colours, multiplied by the tint.
 * crossFadeColor starts the blend and registers it with the UI system, advanceFade moves its
 * clock, and the colour is computed on request without writing to color.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace gloam {

void Graphic::reflect(Reflector<Graphic>& r) {
    r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return node().getComponent<RectTransform>();
}

void Graphic::crossFadeColor(const Color& target, float duration, bool ignoreTimeScale) {
    // Must be read before the other fields are overwritten, since it is computed from the previous
    // fade.
    fade_.from = fadedColor();
    fade_.to = target;
    fade_.base = color;
    fade_.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    fade_.elapsed = 0;
    fade_.unscaled = ignoreTimeScale;
    fade_.on = true;
    if (fade_.duration > 0)
        if (auto* ui = world().system<UiSystem>()) ui->addFading(this);
}

bool Graphic::isFading() const {
    return fade_.on && fade_.base == color && fade_.elapsed < fade_.duration;
}

Color Graphic::fadedColor() const {
    if (!fade_.on || !(fade_.base == color)) return color;
    // A zero duration, which also replaces NaN or infinity, counts as finished and avoids 0/0; 0.1
    // of 0.4 seconds gives t = 0.25.
    const float t = fade_.duration > 0 ? fade_.elapsed / fade_.duration : 1.0f;
    return Color::lerp(fade_.from, fade_.to, math::clamp01(t));
}

Color Graphic::displayedColor() const {
    return fadedColor() * tint_;
}

bool Graphic::advanceFade(float scaledDelta, float unscaledDelta) {
    if (!isFading()) return false;
    fade_.elapsed += fade_.unscaled ? unscaledDelta : scaledDelta;
    return fade_.elapsed < fade_.duration;
}

}  // namespace gloam

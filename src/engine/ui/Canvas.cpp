/*
 * Computes how many pixels one canvas unit covers, and registers the canvas with the UI system for
 * as long as it is enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace gloam {

void Canvas::reflect(Reflector<Canvas>& r) {
    r.field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortOrder", &Canvas::sortOrder);
}

float Canvas::scaleFor(const Vec2& screen) const {
    float s = scaleFactor;
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize) {
        // Zero or negative sizes have no usable logarithm.
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
            return 1.0f;
        // Blending the two ratios in log space keeps a 2x-wide, 0.5x-tall screen at scale 1 for match 0.5.
        const float w = std::log2(screen.x / referenceResolution.x);
        const float h = std::log2(screen.y / referenceResolution.y);
        // A 2560 x 720 screen against 1280 x 720 gives w = 1 and h = 0: scale 2 at match 0, about
        // 1.41 at 0.5.
        s = std::exp2(math::lerp(w, h, matchWidthOrHeight));
    }
    // Also catches a zero, negative or non-finite scaleFactor.
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

void Canvas::onEnable() {
    if (auto* ui = world().system<UiSystem>()) ui->addCanvas(this);
}

void Canvas::onDisable() {
    if (auto* ui = world().system<UiSystem>()) ui->removeCanvas(this);
}

}  // namespace gloam

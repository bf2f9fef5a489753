/*
 * Binds the post-processing settings to their data names and enters the volume in the world's
 * RenderSystem while it is enabled. No effect is computed here: the volume holds a profile, the
 * profile holds the effect blocks, and each of these types describes its own fields.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void Bloom::reflect(Reflector<Bloom>& r) {
    r.field("active", &Bloom::active)
        .field("intensity", &Bloom::intensity)
        .field("threshold", &Bloom::threshold)
        .field("skipIterations", &Bloom::skipIterations)
        .field("tint", &Bloom::tint);
}

void DepthOfField::reflect(Reflector<DepthOfField>& r) {
    r.field("active", &DepthOfField::active)
        .field("mode", &DepthOfField::mode)
        .field("focusDistance", &DepthOfField::focusDistance);
}

void ColorAdjustments::reflect(Reflector<ColorAdjustments>& r) {
    r.field("active", &ColorAdjustments::active)
        .field("postExposure", &ColorAdjustments::postExposure)
        .field("contrast", &ColorAdjustments::contrast)
        .field("colorFilter", &ColorAdjustments::colorFilter)
        .field("hueShift", &ColorAdjustments::hueShift)
        .field("saturation", &ColorAdjustments::saturation);
}

// The blocks are nested under these names, so a key such as "intensity" belongs inside "bloom",
// not beside it.
void VolumeProfile::reflect(Reflector<VolumeProfile>& r) {
    r.field("bloom", &VolumeProfile::bloom)
        .field("depthOfField", &VolumeProfile::depthOfField)
        .field("colorAdjustments", &VolumeProfile::colorAdjustments);
}

void PostProcessVolume::reflect(Reflector<PostProcessVolume>& r) {
    r.field("isGlobal", &PostProcessVolume::isGlobal)
        .field("priority", &PostProcessVolume::priority)
        .field("weight", &PostProcessVolume::weight)
        .field("profile", &PostProcessVolume::profile);
}

// Enabling again calls add again, which matters because the last enabled volume wins among equal
// priorities. A world without a RenderSystem is accepted and nothing is registered.
void PostProcessVolume::onEnable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
}

void PostProcessVolume::onDisable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

}  // namespace gloam

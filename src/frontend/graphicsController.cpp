/*
 * Reads the saved options once, in awake(), and sets fog, bloom, depth of field and two lists of
 * scene objects from them. Later changes to the saved options do not reach the scene until an
 * awake() runs again.
 */
#include "frontend/graphicsController.h"

#include "data/SaveKeys.h"
#include "engine/core/World.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "platform/SaveStore.h"

namespace gloam {

namespace {
void setAllActive(const std::vector<Ref<Node>>& nodes, bool active) {
    for (const Ref<Node>& n : nodes)
        if (n) n->setActive(active);
}
}  // namespace

void graphicsController::awake() {
    tempset = saveStore().load<settings>(SaveKeys::Setting);
    // Fog is only ever taken away: a scene made without fog keeps none whatever the option says.
    RenderSettings& env = RenderSettings::current(world());
    if (!tempset.fog && env.fog) env.fog = false;

    // Null when there is no volume or its profile lacks the effect; each use below checks.
    Bloom* bloom = globvolume ? globvolume->profile.tryGet<Bloom>() : nullptr;
    DepthOfField* dof = globvolume ? globvolume->profile.tryGet<DepthOfField>() : nullptr;
    // Quality 2 and up is high. At 2 with vfx off, bloom skips low iterations and depth of field
    // is Gaussian; at 1 both are off and vfx is not looked at.
    const bool highQuality = tempset.quality > 1;
    if (bloom) bloom->active = highQuality;
    if (dof) dof->active = highQuality;
    if (highQuality) {
        setAllActive(toEnable, true);
        setAllActive(toDisable, false);
        if (bloom) bloom->skipIterations = tempset.vfx ? high : low;
        if (dof) dof->mode = tempset.vfx ? DepthOfFieldMode::Bokeh : DepthOfFieldMode::Gaussian;
    } else {
        setAllActive(toEnable, false);
        setAllActive(toDisable, true);
    }
}

void graphicsController::reflect(Reflector<graphicsController>& r) {
    r.field("globvolume", &graphicsController::globvolume)
        .field("toDisable", &graphicsController::toDisable)
        .field("toEnable", &graphicsController::toEnable)
        .field("low", &graphicsController::low)
        .field("high", &graphicsController::high);
}

}  // namespace gloam

/*
 * Registers the probe with its world's render system while it is enabled and removes it when
 * disabled; without such a system both steps do nothing.
 */
#include "engine/render/ReflectionProbe.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void ReflectionProbe::reflect(Reflector<ReflectionProbe>& r) {
    r.field("cubemap", &ReflectionProbe::cubemap).field("intensity", &ReflectionProbe::intensity);
}

void ReflectionProbe::onEnable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
}

void ReflectionProbe::onDisable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

}  // namespace gloam

/*
 * Registers an enabled light with the world's RenderSystem, when there is one, and removes it on
 * disable; directionAt answers from the position and forward cached each frame.
 */
#include "engine/render/Light.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void Light::reflect(Reflector<Light>& r) {
    r.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
}

void Light::onEnable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
}

void Light::onDisable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

Vec3 Light::directionAt(const Vec3& point) const {
    if (type == LightType::Directional) return cachedForward;
    const Vec3 d = point - cachedPosition;
    const float len = glm::length(d);
    // A point within 1e-6 of the light gives no usable direction, so the forward stands in rather
    // than dividing by almost nothing.
    return len > 1e-6f ? d / len : cachedForward;
}

}  // namespace gloam

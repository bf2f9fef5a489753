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
    return len > 1e-6f ? d / len : cachedForward;
}

Color Light::illuminate(const Vec3& point, const Vec3& n) const {
    if (intensity <= 0) return Color(0, 0, 0, 0);
    float k = 0;
    if (type == LightType::Directional) {
        k = std::max(0.0f, -glm::dot(n, cachedForward));
    } else {
        const Vec3 toLight = cachedPosition - point;
        const float dist = glm::length(toLight);
        if (dist >= range || range <= 0) return Color(0, 0, 0, 0);
        const Vec3 l = dist > 1e-6f ? toLight / dist : -cachedForward;
        const float fall = 1.0f - dist / range;
        // Faces right at a point light still glow a little from the side, so a torch lights its
        // neighbourhood.
        k = (0.25f + 0.75f * std::max(0.0f, glm::dot(n, l))) * fall * fall;
        if (type == LightType::Spot) {
            const float cosHalf = std::cos(std::clamp(spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
            const float c = glm::dot(-l, cachedForward);
            if (c < cosHalf) return Color(0, 0, 0, 0);
            k *= std::clamp((c - cosHalf) / std::max(1e-3f, 1.0f - cosHalf) * 4.0f, 0.0f, 1.0f);
        }
    }
    const float s = k * intensity;
    return Color(color.r * s, color.g * s, color.b * s, 0);
}

}  // namespace gloam

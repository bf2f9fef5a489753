#pragma once
// A light that shades faces flatly. Directional lights shine along their node's forward; point lights from
// their position, fading to nothing at range.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

template <>
struct EnumNames<LightType> {
    static constexpr std::array values = {std::pair{LightType::Directional, "Directional"},
                                          std::pair{LightType::Point, "Point"},
                                          std::pair{LightType::Spot, "Spot"}};
};
template <>
struct EnumNames<LightShadows> {
    static constexpr std::array values = {std::pair{LightShadows::None, "None"},
                                          std::pair{LightShadows::Hard, "Hard"},
                                          std::pair{LightShadows::Soft, "Soft"}};
};

class Light : public Component {
  public:
    static void reflect(Reflector<Light>& r);

    LightType type = LightType::Directional;    // "lightType" in data ("type" names the component there)
    Color color = Color::white();               // the stage colours of the witch's arena are set here
    float intensity = 1;                        // multiplies color; 0 switches the light off in effect
    float range = 10;                           // point/spot: world units at which the light has faded out
    float spotAngle = 30;                       // spot: full cone angle, degrees
    LightShadows shadows = LightShadows::None;  // whether this light casts the drop shadows

    // Light arriving at a surface point with normal n (world space), before the surface's own colour. Inline:
    // it runs for every lit face a moving mesh turns to the camera.
    Color illuminate(const Vec3& point, const Vec3& n) const;
    // The direction the light travels at point (unit), for shadows and the rim side.
    Vec3 directionAt(const Vec3& point) const;

    void onEnable() override;
    void onDisable() override;

    // Cached by the renderer at the start of each frame.
    Vec3 cachedPosition{0}, cachedForward{0, 0, 1};
};

inline Color Light::illuminate(const Vec3& point, const Vec3& n) const {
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

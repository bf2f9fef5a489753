#pragma once
// The scene's lighting environment: fog, ambient light, environment reflections, shadows and the rim light of
// the silhouette look. A scene holds at most one RenderSettings component (the last enabled one wins);
// without one the scene gets the defaults, fresh for every scene.
#include <array>
#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Cubemap.h"

namespace gloam {

enum class FogMode { Linear, Exponential, ExponentialSquared };

template <>
struct EnumNames<FogMode> {
    static constexpr std::array values = {std::pair{FogMode::Linear, "Linear"},
                                          std::pair{FogMode::Exponential, "Exponential"},
                                          std::pair{FogMode::ExponentialSquared, "ExponentialSquared"}};
};

class RenderSettings : public Component {
  public:
    static void reflect(Reflector<RenderSettings>& r);

    bool fog = false;                        // fog is drawn only while on
    Color fogColor{0.45f, 0.35f, 0.45f, 1};  // what distant things fade into (match the sky's horizon)
    FogMode fogMode = FogMode::Exponential;
    float fogDensity = 0.02f;    // exponential modes: per world unit of distance from the camera
    float fogStartDistance = 0;  // linear mode: world units where fog begins ...
    float fogEndDistance = 300;  // ... and where it covers everything
    Color ambientLight{0.32f, 0.3f, 0.42f, 1};  // light every face gets, whatever its direction
    float reflectionIntensity = 1;              // 0..1, scales the environment reflection
    std::shared_ptr<Cubemap>
        customReflection;                    // the environment reflection; null: none (probes may override)
    bool shadows = true;                     // scene-wide switch of the drop shadows (cameras have their own)
    bool rim = true;                         // thin light edge on the lit side of every solid silhouette
    Color rimColor{0.95f, 0.72f, 0.55f, 1};  // the rim's colour, scaled by the strongest directional light
    float rimWidth = 1.5f;                   // pixels at 720 lines; scales with the output height

    // The settings of the active scene (the component, or the defaults when the scene has none).
    static RenderSettings& current(World& world);
    // How much of a colour survives fog at a distance: 1 = clear, 0 = all fog.
    float fogVisibility(float distance) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace gloam

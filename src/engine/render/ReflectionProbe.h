#pragma once
// A local source of environment reflections. While an enabled probe is active it replaces the scene's
// environment reflection (RenderSettings::customReflection); the witch's arena switches its own off at each
// stage change so the stage's cube map shows.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Cubemap.h"

namespace gloam {

class ReflectionProbe : public Component {
  public:
    static void reflect(Reflector<ReflectionProbe>& r);

    std::shared_ptr<Cubemap> cubemap;  // what it reflects; null reflects nothing
    float intensity = 1;               // multiplies the cube map's colour

    void onEnable() override;
    void onDisable() override;
};

}  // namespace gloam

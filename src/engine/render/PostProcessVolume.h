#pragma once
// A post-processing volume with its own profile. Every enabled volume applies to the whole view (they are
// global); the one with the highest priority wins, the last enabled among equals. Its weight scales the
// effects.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/VolumeProfile.h"

namespace gloam {

class PostProcessVolume : public Component {
  public:
    static void reflect(Reflector<PostProcessVolume>& r);

    bool isGlobal = true;   // kept as state: every volume acts globally here
    float priority = 0;     // higher wins
    float weight = 1;       // 0..1, how strongly its effects apply
    VolumeProfile profile;  // this volume's own effects; removing one affects only this scene

    void onEnable() override;
    void onDisable() override;
};

}  // namespace gloam

#pragma once
// Applies the player's graphics options to the scene it is created in: fog off when the player turned it
// off; at high quality (above 1) the post-processing bloom and depth of field and the scene's costly objects,
// at low quality their cheap replacements instead. The changes last for the scene. Its node comes after the
// scene's RenderSettings, so the fog it may switch off is the scene's own.
#include <vector>

#include "data/settings.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class PostProcessVolume;

class graphicsController : public Component {
  public:
    static void reflect(Reflector<graphicsController>& r);

    Ref<PostProcessVolume> globvolume;  // the scene's volume; its profile may lack bloom or depth of field
    std::vector<Ref<Node>> toDisable;   // active only at low quality (the cheap replacements)
    std::vector<Ref<Node>> toEnable;    // active only at high quality (the costly objects)
    int32_t low = 0;                    // bloom iterations skipped with effects detail off
    int32_t high = 0;                   // bloom iterations skipped with effects detail on

    settings tempset;  // set by code: this component's copy of the saved "setting"

    void awake() override;
};

}  // namespace gloam

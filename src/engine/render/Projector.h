#pragma once
// A texture projector, kept simple: while enabled it lays its material's colour as a flat decal across its
// frustum at decalDistance along its forward (a darkened or glowing patch on what it points at). Switched on
// and off by game code like any component.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"

namespace gloam {

class FrameRenderer;

class Projector : public Component {
  public:
    static void reflect(Reflector<Projector>& r);

    std::shared_ptr<Material> material;  // colour and blend of the decal; null: a soft dark patch
    bool orthographic = true;    // true: the patch has orthographicSize; false: it widens with fieldOfView
    float orthographicSize = 1;  // half the patch height, world units
    float fieldOfView = 60;      // degrees (perspective projectors)
    float aspectRatio = 1;       // patch width over height
    float nearClipPlane = 0.1f;  // state, as the projector's frustum
    float farClipPlane = 100;    // state
    float decalDistance = 1;     // world units along forward where the patch lies

    void collect(FrameRenderer& frame);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace gloam

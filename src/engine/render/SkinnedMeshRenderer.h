#pragma once
// The character's body. No bones here: the body is a MeshRenderer whose parts follow the node, and whose
// material the death and teleport sequences swap (the dissolve materials offer the float "value").
#include "engine/render/MeshRenderer.h"

namespace gloam {

class SkinnedMeshRenderer : public MeshRenderer {
  public:
    static void reflect(Reflector<SkinnedMeshRenderer>& r) { r.template base<MeshRenderer>(); }
};

}  // namespace gloam

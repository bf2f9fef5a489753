#pragma once
// What every drawn thing shares: its materials (material() is the renderer's own copy, sharedMaterial() the
// asset), shadow flags and a sort bias. Animation writes material properties through MaterialTarget.
#include <memory>
#include <vector>

#include "engine/anim/MaterialTarget.h"
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MaterialSet.h"

namespace gloam {

class Renderer : public Component, public MaterialTarget {
  public:
    static void reflect(Reflector<Renderer>& r);

    bool castShadows = true;  // draws a soft drop shadow below it while shadows are on
    float depthBias = 0;      // world units added to its sort depth: positive draws it earlier (further back)

    // Material slot i: the renderer's own copy (made on first call), the shared asset, or a replacement.
    std::shared_ptr<Material> material(size_t i = 0) { return normalised().material(i); }
    std::shared_ptr<Material> sharedMaterial(size_t i = 0) { return normalised().sharedMaterial(i); }
    void setMaterial(const std::shared_ptr<Material>& m, size_t i = 0) { normalised().setMaterial(m, i); }
    void setSharedMaterial(const std::shared_ptr<Material>& m, size_t i = 0) {
        normalised().setSharedMaterial(m, i);
    }
    // Every slot's own copy, in order (the witch's ball sets the glow of the second).
    std::vector<std::shared_ptr<Material>> materials();
    size_t materialCount() { return normalised().count(); }
    const MaterialSet& materialSet() { return normalised(); }

    Material* targetMaterial() override { return material().get(); }

  protected:
    MaterialSet& normalised();

  private:
    MaterialSet set_;
    std::shared_ptr<Material> material_;                // data "material": slot 0
    std::vector<std::shared_ptr<Material>> materials_;  // data "materials"
    bool merged_ = false;
};

}  // namespace gloam

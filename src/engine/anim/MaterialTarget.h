#pragma once
// What a clip's material tracks write to: a renderer component implements this next to Component, so
// animation reaches the material without knowing any renderer type.
//   class MeshRenderer : public Component, public MaterialTarget {
//       Material* targetMaterial() override { return material(); }  // the per-renderer instance
//   };
namespace gloam {

class Material;

class MaterialTarget {
  public:
    virtual ~MaterialTarget() = default;
    // The material animation writes to, made unique to this renderer if it was shared; null when there is
    // none.
    virtual Material* targetMaterial() = 0;
};

}  // namespace gloam

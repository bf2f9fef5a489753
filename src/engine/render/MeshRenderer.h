#pragma once
// Draws a primitive shape (or a small mesh from data) with its materials at its node, plus optional extra
// parts, so one renderer can be a whole figure that dissolves as one body.
//   {"type": "MeshRenderer", "mesh": "Capsule", "size": [0.6, 0.5, 0.6], "material": "materials/devil",
//    "parts": [{"shape": "Sphere", "position": [0, 0.9, 0], "scale": [0.5, 0.5, 0.5]}]}
// Material slot 0 draws the main shape; a part names its slot with "material". A slot that no part uses and
// that is not slot 0 draws the main shape again on top (the glowing second material of the witch's ball).
#include <vector>

#include "engine/render/FrameRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace gloam {

struct MeshPart {
    static void reflect(Reflector<MeshPart>& r);

    PrimitiveShape shape = PrimitiveShape::Box;  // Custom draws the renderer's meshData
    Vec3 position{0};                            // in the renderer's node space
    Quat rotation{1, 0, 0, 0};                   // Euler degrees in data
    Vec3 scale{1};
    int material = 0;  // material slot; out of range draws slot 0
};

class MeshRenderer : public Renderer {
  public:
    static void reflect(Reflector<MeshRenderer>& r);

    PrimitiveShape mesh = PrimitiveShape::Box;  // None draws only the parts
    Vec3 size{1};                 // scales the main shape inside the node (after the node's scale)
    Vec3 center{0};               // offset of the main shape in node space
    MeshData meshData;            // the shape when mesh is Custom
    std::vector<MeshPart> parts;  // more shapes drawn with this renderer
    bool twoSided = false;        // draw back faces too (thin cards seen from both sides)
    bool rim = true;              // take part in the rim light of the silhouette look

    // Queues this renderer's faces into the frame.
    void collect(FrameRenderer& frame);

    void onEnable() override;
    void onDisable() override;

  private:
    const Mesh& shapeMesh(PrimitiveShape s, bool fine) const;
    uint32_t seed() const;
    // True when every shape lies wholly outside the view: a renderer off screen then costs neither its
    // matrices nor its meshes.
    bool outsideView(const View& view, const Mat4& nodeMatrix) const;
    bool collected_ = false;       // the first collect draws every shape, so each cache makes its room then
    std::vector<bool> usedSlots_;  // which material slots a part draws
    // One per shape drawn: the main shape for each material slot, then the parts.
    std::vector<MeshCache> caches_;
};

}  // namespace gloam

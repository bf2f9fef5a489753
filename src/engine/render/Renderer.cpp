/*
 * Describes a renderer's data fields to reflection and merges its two material fields into one
 * slot list.
 */
#include "engine/render/Renderer.h"

namespace gloam {

void Renderer::reflect(Reflector<Renderer>& r) {
    r.field("material", &Renderer::material_)
        .field("materials", &Renderer::materials_)
        .field("castShadows", &Renderer::castShadows)
        .field("depthBias", &Renderer::depthBias);
}

MaterialSet& Renderer::normalised() {
    // Data arrives after construction, so the slots are put together on first use.
    if (!merged_) {
        // Set once, so later changes to material_ or materials_ no longer reach set_. A single
        // material replaces slot 0: C with [A, B] gives [C, B].
        merged_ = true;
        set_.shared = materials_;
        if (material_) {
            if (set_.shared.empty())
                set_.shared.push_back(material_);
            else
                set_.shared[0] = material_;
        }
    }
    return set_;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    MaterialSet& s = normalised();
    std::vector<std::shared_ptr<Material>> out;
    for (size_t i = 0; i < s.count(); ++i) out.push_back(s.material(i));
    return out;
}

}  // namespace gloam

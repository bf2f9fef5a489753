#pragma once
// The materials of one renderer: the shared assets from data and, once code or animation writes to one, the
// renderer's own copy of it. Writing through material() never changes the asset other renderers share.
#include <memory>
#include <vector>

#include "engine/render/Material.h"

namespace gloam {

class MaterialSet {
  public:
    // Data: the shared materials, first one the main material.
    std::vector<std::shared_ptr<Material>> shared;

    size_t count() const { return shared.size(); }
    // The renderer's own copy of material i, made from the shared one on first use; null when there is none.
    std::shared_ptr<Material> material(size_t i = 0);
    std::shared_ptr<Material> sharedMaterial(size_t i = 0) const;
    // Gives the renderer its own copy of m (its float "value" starts at m's stored value). Null clears the
    // slot.
    void setMaterial(const std::shared_ptr<Material>& m, size_t i = 0);
    // Uses m itself, shared with whoever else holds it.
    void setSharedMaterial(const std::shared_ptr<Material>& m, size_t i = 0);
    // What draws: the copy when there is one, else the shared material, else null.
    const Material* drawn(size_t i) const;

  private:
    std::vector<std::shared_ptr<Material>> instances_;
};

inline std::shared_ptr<Material> MaterialSet::material(size_t i) {
    if (i >= shared.size()) return nullptr;
    if (instances_.size() < shared.size()) instances_.resize(shared.size());
    if (!instances_[i] && shared[i]) instances_[i] = std::make_shared<Material>(*shared[i]);
    return instances_[i];
}

inline std::shared_ptr<Material> MaterialSet::sharedMaterial(size_t i) const {
    return i < shared.size() ? shared[i] : nullptr;
}

inline void MaterialSet::setMaterial(const std::shared_ptr<Material>& m, size_t i) {
    if (shared.size() <= i) shared.resize(i + 1);
    if (instances_.size() < shared.size()) instances_.resize(shared.size());
    shared[i] = m;
    instances_[i] = m ? std::make_shared<Material>(*m) : nullptr;
}

inline void MaterialSet::setSharedMaterial(const std::shared_ptr<Material>& m, size_t i) {
    if (shared.size() <= i) shared.resize(i + 1);
    if (instances_.size() < shared.size()) instances_.resize(shared.size());
    shared[i] = m;
    instances_[i].reset();
}

inline const Material* MaterialSet::drawn(size_t i) const {
    if (i < instances_.size() && instances_[i]) return instances_[i].get();
    return i < shared.size() ? shared[i].get() : nullptr;
}

}  // namespace gloam

#pragma once
// An axis-aligned (in the node's frame) box.
#include "engine/physics/Collider.h"

namespace gloam {

class BoxCollider : public Collider {
  public:
    static void reflect(Reflector<BoxCollider>& r);

    // Full edge lengths in the node's local units. Default (1, 1, 1); negative values count as positive.
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);

    std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) const override;
    float volume(const Vec3& scale) const override;

  private:
    Vec3 size_{1.0f};
};

}  // namespace gloam

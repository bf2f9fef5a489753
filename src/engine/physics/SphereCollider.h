#pragma once
// A sphere. A non-uniform node scale uses its largest axis, so the sphere stays round.
#include "engine/physics/Collider.h"

namespace gloam {

class SphereCollider : public Collider {
  public:
    static void reflect(Reflector<SphereCollider>& r);

    // Local units. Default 0.5.
    float radius() const { return radius_; }
    void setRadius(float r);

    std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) const override;
    float volume(const Vec3& scale) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace gloam

#pragma once
// Stand-in for a mesh's collision: the convex hull of the given points, or a box of the given size when no
// points are given. Hulls are always convex, so a body may carry one.
#include <vector>

#include "engine/physics/Collider.h"

namespace gloam {

class MeshCollider : public Collider {
  public:
    static void reflect(Reflector<MeshCollider>& r);

    // Hull vertices in the node's local frame (the centre is added). Empty: use the box of size().
    const std::vector<Vec3>& points() const { return points_; }
    void setPoints(std::vector<Vec3> points);
    // Full edge lengths of the box stand-in, local units. Default (1, 1, 1).
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);

    std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) const override;
    float volume(const Vec3& scale) const override;

  private:
    std::vector<Vec3> points_;
    Vec3 size_{1.0f};
};

}  // namespace gloam

#pragma once
// A capsule: a cylinder with hemispherical caps along one local axis. The character's body.
#include <array>
#include <utility>

#include "engine/physics/Collider.h"

namespace gloam {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

template <>
struct EnumNames<CapsuleDirection> {
    static constexpr std::array values = {std::pair{CapsuleDirection::X, "X"},
                                          std::pair{CapsuleDirection::Y, "Y"},
                                          std::pair{CapsuleDirection::Z, "Z"}};
};

class CapsuleCollider : public Collider {
  public:
    static void reflect(Reflector<CapsuleCollider>& r);

    // Cap radius in local units. Default 0.5.
    float radius() const { return radius_; }
    void setRadius(float r);
    // Full length including both caps, local units. Default 2; below twice the radius the capsule is a
    // sphere.
    float height() const { return height_; }
    void setHeight(float h);
    // The local axis the capsule lies along. Default Y (data: "X", "Y", "Z" or 0, 1, 2).
    CapsuleDirection direction() const { return direction_; }
    void setDirection(CapsuleDirection d);

    std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) const override;
    float volume(const Vec3& scale) const override;

  private:
    int axis() const;
    void dimensions(const Vec3& scale, float& radius, float& cylinder) const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace gloam

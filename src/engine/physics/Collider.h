#pragma once
// Base of every collision shape on a node. A collider on a node with a Rigidbody, or below one, is part of
// that body (the nearest such ancestor); any other collider is static scenery. Triggers report overlaps and
// never push. Shape changes made at run time take effect at the next physics step or query.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

class btCollisionShape;

namespace gloam {

class PhysicsSystem;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
}

class Collider : public Component {
  public:
    static void reflect(Reflector<Collider>& r);

    // A trigger volume reports enter and exit to both sides and is never solid. Default false.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    // Offset of the shape from the node's origin, in the node's local axes and units. Default (0, 0, 0).
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);

    // The body this collider moves with, or null for static scenery and disabled colliders.
    Rigidbody* attachedRigidbody() const;
    // The node whose components hear about this collider's contacts besides its own: the body's node, or its
    // own node when it has no body. Ray hits report this node.
    Node& ownerNode() const;

    // Bullet shape for the given world scale of the node (absolute values); the centre is applied outside.
    virtual std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) const = 0;
    // Volume in cubic world units at that scale, to weigh this shape in its body's centre of mass.
    virtual float volume(const Vec3& scale) const = 0;

    // The physics system's record of this collider; null while it is not simulated.
    physics_detail::ColliderEntry* physicsEntry() const { return entry_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  protected:
    // Tells the physics system that the shape's dimensions changed.
    void shapeChanged();

  private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;                 // set while registered
    physics_detail::ColliderEntry* entry_ = nullptr;  // the system's record while registered
    bool isTrigger_ = false;
    Vec3 center_{0.0f};
};

}  // namespace gloam

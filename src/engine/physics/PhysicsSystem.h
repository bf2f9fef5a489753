#pragma once
// The simulation: a Bullet dynamics world holding every enabled collider and body of the world's scene.
//
// Each fixed step: changes since the last step are applied (new, removed, resized or re-parented colliders,
// nodes moved by game code), Bullet advances one step, dynamic bodies write their poses back to their nodes,
// and the contacts that began or ended are delivered to the components of the nodes involved.
// Queries see the bodies where the last step left them (plus colliders added or resized since).
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/physics/RaycastHit.h"

namespace gloam {

class Collider;
class Rigidbody;
class World;

class PhysicsSystem : public System {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    // Reads "gravity": [x, y, z] (m/s^2) from the game settings when present. Returns an error on bad data.
    std::optional<std::string> configure(const nlohmann::json& settings);
    // m/s^2. Default (0, -9.81, 0).
    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // The nearest hit along the ray within maxDistance; direction need not be unit length. The mask defaults
    // to the layers' default ray mask (every layer but "Ignore Raycast"). A ray starting inside a collider
    // does not hit that collider.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = kInfinity,
                                      std::optional<LayerMask> mask = std::nullopt,
                                      QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first; one per collider.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = kInfinity,
                                       std::optional<LayerMask> mask = std::nullopt,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders overlapping the sphere (touching or inside), each once, in the order found. The mask defaults
    // to the default ray mask.
    std::vector<Collider*> overlapSphere(const Vec3& centre, float radius,
                                         std::optional<LayerMask> mask = std::nullopt,
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    void fixedStep(World& world, float dt) override;
    void sceneUnloading(World& world) override;

    // Counts of simulated objects, for tests and benchmarks.
    size_t bodyCount() const;
    size_t colliderCount() const;
    size_t contactPairCount() const;

    // Called by colliders and bodies as they are enabled, disabled and changed.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    // placement: the collider must be placed again (trigger switched); otherwise only its shape changed.
    void colliderChanged(Collider& c, bool placement);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    // Mass, gravity, damping, constraints or the kinematic flag changed.
    void bodySettingsChanged(Rigidbody& rb, bool kinematicSwitched);
    // Applies pending additions and shape changes now (queries do this themselves).
    void flush();

    // The Bullet world and the records, in PhysicsImpl.h (for this module's files only).
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace gloam

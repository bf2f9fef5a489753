#pragma once
// A simulated body. Its colliders are the ones on its node and on child nodes without a body of their own.
// Game code may move the node (setPosition, rotation) at any time: the body follows at the next physics step
// and keeps its velocity. Dynamic bodies write their pose back to the node after each step.
#include <array>
#include <cstdint>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class PhysicsSystem;
namespace physics_detail {
struct BodyEntry;
}

// How addForce treats its vector.
enum class ForceMode {
    Force,           // newtons, spread over the next step (uses the mass)
    Acceleration,    // m/s^2 over the next step (ignores the mass)
    Impulse,         // N*s, changes the velocity at once (uses the mass)
    VelocityChange,  // m/s, changes the velocity at once (ignores the mass)
};

template <>
struct EnumNames<ForceMode> {
    static constexpr std::array values = {
        std::pair{ForceMode::Force, "Force"}, std::pair{ForceMode::Acceleration, "Acceleration"},
        std::pair{ForceMode::Impulse, "Impulse"}, std::pair{ForceMode::VelocityChange, "VelocityChange"}};
};

// Axes the simulation may not move or turn the body along. The game is 2.5D: most bodies freeze x (depth).
struct RigidbodyConstraints {
    enum Bits : uint32_t {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };
    uint32_t bits = None;  // or-ed Bits; data: a name, a list of names, or this number

    bool has(Bits b) const { return (bits & b) == b; }
    bool operator==(const RigidbodyConstraints&) const = default;
};

template <>
struct Codec<RigidbodyConstraints> {
    static void read(RigidbodyConstraints& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const RigidbodyConstraints& c);
};

class Rigidbody : public Component {
  public:
    static void reflect(Reflector<Rigidbody>& r);

    // kg, > 0. Default 1.
    float mass() const { return mass_; }
    void setMass(float kg);
    // Default true.
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // A kinematic body is moved only through its node and pushes dynamic bodies without being pushed. Turning
    // it on stops the body; turning it off starts it at rest. Cheap to switch every frame. Default false.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    // Linear damping per second: the velocity falls by a factor exp(-drag) each second. Default 0.
    float drag() const { return drag_; }
    void setDrag(float d);
    // Angular damping per second, like drag. Default 0.05.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);

    // World linear velocity, m/s. Zero while kinematic.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // World angular velocity, radians per second.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    // Force and Acceleration act during the next step only (call every step for a steady push); Impulse and
    // VelocityChange change the velocity at once. Ignored while kinematic or not simulated.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from centre: full strength at the centre, falling linearly to nothing at radius (radius 0:
    // full strength at any distance). upwardsModifier lowers the centre by that much for the direction only,
    // which lifts bodies beside the blast.
    void addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // The body's centre of mass in world space (the volume-weighted centre of its solid colliders).
    Vec3 worldCenterOfMass() const;
    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsSystem;

    PhysicsSystem* system_ = nullptr;             // set while simulated
    physics_detail::BodyEntry* entry_ = nullptr;  // the system's record while simulated
    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints constraints_;
    Vec3 pendingVelocity_{0.0f};  // set before the body was simulated; applied when it starts
    Vec3 pendingAngular_{0.0f};
};

}  // namespace gloam

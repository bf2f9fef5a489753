/*
 * Keeps a body's settings in its own fields and passes changes on to the physics system while the
 * body is simulated. onEnable repairs bad settings before it registers the body; onDisable saves
 * the velocities before it removes it. Setters store the new value first and then notify the
 * system, so the system finds it in place. Whatever touches the Bullet body checks entry_ first:
 * without one, velocities wait in the pending fields and forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace gloam {

using namespace physics_detail;

namespace {

// Serves both directions: read looks up any of these names, while write uses only the entries with
// a single bit.
constexpr std::array<std::pair<uint32_t, const char*>, 10> kConstraintNames = {{
    {RigidbodyConstraints::None, "None"},
    {RigidbodyConstraints::FreezePositionX, "FreezePositionX"},
    {RigidbodyConstraints::FreezePositionY, "FreezePositionY"},
    {RigidbodyConstraints::FreezePositionZ, "FreezePositionZ"},
    {RigidbodyConstraints::FreezeRotationX, "FreezeRotationX"},
    {RigidbodyConstraints::FreezeRotationY, "FreezeRotationY"},
    {RigidbodyConstraints::FreezeRotationZ, "FreezeRotationZ"},
    {RigidbodyConstraints::FreezePosition, "FreezePosition"},
    {RigidbodyConstraints::FreezeRotation, "FreezeRotation"},
    {RigidbodyConstraints::FreezeAll, "FreezeAll"},
}};

}  // namespace

// Takes a number, a name, or a list that may mix both. ctx.fail is relied on not to return, as the
// code after it assumes valid input.
void Codec<RigidbodyConstraints>::read(RigidbodyConstraints& out, const nlohmann::json& j, LoadContext& ctx) {
    auto one = [&](const nlohmann::json& v) -> uint32_t {
        if (v.is_number_integer()) {
            const long long bits = v.get<long long>();
            // The inverted mask catches bit 1 and everything above 64: 10 (2 + 8, position x and
            // z) passes, 1 and 128 fail. 0 passes as no constraint.
            if (bits < 0 || (bits & ~static_cast<long long>(RigidbodyConstraints::FreezeAll)))
                ctx.fail("constraint bits " + std::to_string(bits) + " are not a combination of 2..64");
            return static_cast<uint32_t>(bits);
        }
        if (!v.is_string()) ctx.fail(std::string("expected a constraint name, got ") + jsonKindName(v));
        for (auto& [bits, name] : kConstraintNames)
            if (v.get<std::string>() == name) return bits;
        ctx.fail("unknown constraint \"" + v.get<std::string>() + "\"");
    };
    // Cleared first, because the list case ors into it; an empty list therefore means None, and
    // repeated names do no harm.
    out.bits = 0;
    if (j.is_array()) {
        for (auto& v : j) out.bits |= one(v);
    } else {
        out.bits = one(j);
    }
}

// Walks the single bits from 2 up to 64, so combined values are spelled out: 14 becomes the three
// FreezePosition names and 0 an empty list. read turns both back into the same bits.
nlohmann::json Codec<RigidbodyConstraints>::write(const RigidbodyConstraints& c) {
    nlohmann::json list = nlohmann::json::array();
    for (uint32_t bit = RigidbodyConstraints::FreezePositionX; bit <= RigidbodyConstraints::FreezeRotationZ;
         bit <<= 1)
        if (c.bits & bit)
            for (auto& [bits, name] : kConstraintNames)
                if (bits == bit) list.push_back(name);
    return list;
}

void Rigidbody::reflect(Reflector<Rigidbody>& r) {
    // Mass and drags are checked when the body joins the physics (a bad value in data is reported there).
    r.field("mass", &Rigidbody::mass_);
    // Registered together with their setters, which also notify the system of a change.
    GLOAM_FIELD_SET(r, useGravity_, &Rigidbody::setUseGravity);
    GLOAM_FIELD_SET(r, isKinematic_, &Rigidbody::setKinematic);
    r.field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("constraints", &Rigidbody::constraints_)
        .method("setKinematic", &Rigidbody::setKinematic)
        .method("setUseGravity", &Rigidbody::setUseGravity)
        .method("wakeUp", &Rigidbody::wakeUp);
}

void Rigidbody::onEnable() {
    // Written as !(mass_ > 0) so that NaN, for which every comparison is false, is caught too;
    // isfinite adds infinity. This must run before addBody hands the body over.
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        logWarning(node().path() + ": rigid body mass " + std::to_string(mass_) +
                   " must be above 0; using 1");
        mass_ = 1.0f;
    }
    for (float* d : {&drag_, &angularDrag_}) {
        if (!(*d >= 0) || !std::isfinite(*d)) {
            logWarning(node().path() + ": rigid body drag " + std::to_string(*d) +
                       " must be 0 or more; using 0");
            *d = 0.0f;
        }
    }
    if (auto* ps = world().system<PhysicsSystem>()) ps->addBody(*this);
    world().interpolation().track(node());
}

void Rigidbody::onDisable() {
    world().interpolation().untrack(node());
    if (system_) {
        // Read before removeBody, while entry_ still leads to the Bullet body. A kinematic body
        // saves zero, as the getters report.
        pendingVelocity_ = velocity();
        pendingAngular_ = angularVelocity();
        system_->removeBody(*this);
    }
}

void Rigidbody::onDestroy() {
    // Velocities are not saved here, since a destroyed body will not resume.
    if (system_) system_->removeBody(*this);
}

void Rigidbody::setMass(float kg) {
    // A bad value leaves the earlier mass in force, while onEnable has no good one to keep and
    // falls back to 1. Zero must not get through: Bullet treats a body of mass 0 as static.
    if (!(kg > 0) || !std::isfinite(kg)) {
        logWarning(node().path() + ": rigid body mass " + std::to_string(kg) + " must be above 0; ignored");
        return;
    }
    mass_ = kg;
    if (system_) system_->bodySettingsChanged(*this, false);
}

void Rigidbody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    if (system_) system_->bodySettingsChanged(*this, false);
}

void Rigidbody::setKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    // The only setter here that passes true: this change switches the body between dynamic and
    // kinematic rather than adjusting a value.
    if (system_) system_->bodySettingsChanged(*this, true);
}

void Rigidbody::setDrag(float d) {
    if (!(d >= 0) || !std::isfinite(d)) {
        logWarning(node().path() + ": rigid body drag " + std::to_string(d) + " must be 0 or more; ignored");
        return;
    }
    drag_ = d;
    if (system_) system_->bodySettingsChanged(*this, false);
}

void Rigidbody::setAngularDrag(float d) {
    if (!(d >= 0) || !std::isfinite(d)) {
        logWarning(node().path() + ": rigid body angular drag " + std::to_string(d) +
                   " must be 0 or more; ignored");
        return;
    }
    angularDrag_ = d;
    if (system_) system_->bodySettingsChanged(*this, false);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    if (c == constraints_) return;
    constraints_ = c;
    if (system_) {
        // The system must hear of the new constraints first, because the two setters below
        // multiply by the factors held in the Bullet body. With x newly frozen, the factor (0,1,1)
        // turns a velocity of (3,2,0) into (0,2,0).
        system_->bodySettingsChanged(*this, false);
        // Frozen axes stop at once, as they would have had the constraint always held.
        setVelocity(velocity());
        setAngularVelocity(angularVelocity());
    }
}

Vec3 Rigidbody::velocity() const {
    // Checked before the kinematic flag, so a body not yet simulated reports its pending velocity
    // even when kinematic.
    if (!entry_) return pendingVelocity_;
    if (isKinematic_) return Vec3(0.0f);
    return toVec(entry_->body->getLinearVelocity());
}

void Rigidbody::setVelocity(const Vec3& v) {
    // A NaN let into the simulation would spread to the body's position and to whatever it
    // touches.
    if (!math::isFinite(v)) {
        logWarning(node().path() + ": rigid body velocity is not a number; ignored");
        return;
    }
    if (!entry_) {
        pendingVelocity_ = v;
        return;
    }
    if (isKinematic_) return;
    btRigidBody& body = *entry_->body;
    // Bullet's setter stores the vector as given, so frozen axes have to be zeroed here.
    body.setLinearVelocity(toBt(v) * body.getLinearFactor());
    // Bullet does not move sleeping bodies, so a new velocity would have no effect until something
    // else woke this one.
    body.activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (!entry_) return pendingAngular_;
    if (isKinematic_) return Vec3(0.0f);
    return toVec(entry_->body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!math::isFinite(w)) {
        logWarning(node().path() + ": rigid body angular velocity is not a number; ignored");
        return;
    }
    if (!entry_) {
        pendingAngular_ = w;
        return;
    }
    if (isKinematic_) return;
    btRigidBody& body = *entry_->body;
    body.setAngularVelocity(toBt(w) * body.getAngularFactor());
    body.activate(true);
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    // Unlike a velocity, a force given while not simulated is not kept for later.
    if (!entry_ || isKinematic_) return;
    if (!math::isFinite(force)) {
        logWarning(node().path() + ": force is not a number; ignored");
        return;
    }
    btRigidBody& body = *entry_->body;
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying by it first cancels it: 3 m/s^2 on 4 kg
            // is a force of 12, which again gives 3. Bullet's force and impulse calls apply the
            // linear factor themselves.
            body.applyCentralForce(toBt(force * mass_));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(toBt(force * mass_));
            break;
    }
    body.activate(true);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    if (!math::isFinite(torque)) {
        logWarning(node().path() + ": torque is not a number; ignored");
        return;
    }
    btRigidBody& body = *entry_->body;
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(toBt(torque));
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(toBt(torque));
            break;
        // Angular accelerations act over one step, like the linear ones; applied at once as a velocity
        // change.
        case ForceMode::Acceleration:
            // Going through applyTorque would need the inertia tensor, so the velocity is changed
            // directly: 10 rad/s^2 over a step of 0.02 s adds 0.2 rad/s. The direct route skips
            // Bullet's own use of the angular factor, hence the multiplication.
            body.setAngularVelocity(body.getAngularVelocity() +
                                    toBt(torque * world().time().fixedDeltaTime()) * body.getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + toBt(torque) * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    if (!std::isfinite(force) || !math::isFinite(centre) || !std::isfinite(radius) ||
        !std::isfinite(upwardsModifier)) {
        logWarning(node().path() + ": explosion values are not numbers; ignored");
        return;
    }
    const Vec3 com = worldCenterOfMass();
    const float distance = glm::length(com - centre);
    // At the radius itself the strength would be 0 anyway. A radius of 0 or less turns the limit
    // off.
    if (radius > 0 && distance >= radius) return;
    // Uses the distance from the real centre, not the lowered one: force 100, radius 10 and
    // distance 4 give 0.6, a push of 60.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // A blast 3 m to the side at equal height with a modifier of 3 pushes at 45 degrees upwards.
    Vec3 dir = com - (centre - Vec3(0, upwardsModifier, 0));
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);  // a blast at the very centre throws upwards
    // Acts on the centre of mass, so it adds no spin.
    addForce(dir * (force * falloff), mode);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // Without a Bullet body the node's position stands in, wherever the colliders are.
    if (!entry_) return node().position();
    return toVec(entry_->body->getCenterOfMassPosition());
}

bool Rigidbody::isSleeping() const {
    // A body that is not simulated counts as awake.
    return entry_ && entry_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
    if (entry_) entry_->body->activate(true);
}

}  // namespace gloam

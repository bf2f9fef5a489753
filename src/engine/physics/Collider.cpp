/*
 * Ties a collider's registration with the physics system to its component state. onEnable adds it
 * if the world has a PhysicsSystem; while registered, changed values are reported through
 * colliderChanged, whose flag tells a trigger change from a shape change. Without a system_ a
 * setter just stores the value.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

void Collider::reflect(Reflector<Collider>& r) {
    GLOAM_FIELD_SET(r, isTrigger_, &Collider::setTrigger);
    GLOAM_FIELD_SET(r, center_, &Collider::setCenter);
    r.method("setTrigger", &Collider::setTrigger);
}

void Collider::setTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    if (system_) system_->colliderChanged(*this, true);
}

void Collider::setCenter(const Vec3& c) {
    if (c == center_) return;
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (system_) system_->colliderChanged(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!system_) return nullptr;
    // Flushing comes first because the owner is then read from the system's record, entry_.
    system_->flush();
    return entry_ && entry_->owner ? entry_->owner->rb : nullptr;
}

Node& Collider::ownerNode() const {
    Rigidbody* rb = attachedRigidbody();
    return rb ? rb->node() : node();
}

void Collider::onEnable() {
    if (auto* ps = world().system<PhysicsSystem>()) ps->addCollider(*this);
}

void Collider::onDisable() {
    if (system_) system_->removeCollider(*this);
}

void Collider::onDestroy() {
    // A collider already unregistered has a null system_, so it is not removed twice.
    if (system_) system_->removeCollider(*this);
}

}  // namespace gloam

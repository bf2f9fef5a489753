/*
 * Keeps a component's cached active flag in step with its own state and its node's, and fires
 * onEnable and onDisable in pairs. Per-frame hooks that turn out to be the base versions clear
 * their bit and mark the world's hook lists stale. Routines are handed to the world's scheduler
 * with the component as owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

World& Component::world() const {
    return node_->world();
}

const TypeInfo* Component::typeInfo() const {
    // A failed lookup is not remembered, so a type registered later is still found.
    if (!type_) type_ = Registry::instance().find(std::type_index(typeid(*this)));
    return type_;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    refreshActive();
    if (!awoken_ || !node_ || !node_->activeInHierarchy() || destroying_) return;
    if (on && !enabledCalled_) {
        // Set before the hook runs, so an onEnable that disables its own component still gets the
        // matching onDisable.
        enabledCalled_ = true;
        onEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

void Component::refreshActive() {
    activeAndEnabled_ = enabled_ && awoken_ && !destroying_ && node_ && node_->activeInHierarchy();
}

void Component::dropHook(uint8_t hook) {
    hooks_ &= static_cast<uint8_t>(~hook);
    if (node_) node_->world().hookListsStale_ = true;
}

// An override must not call this base version, or it drops its own hook.
void Component::update() {
    dropHook(kUpdateHook);
}

void Component::fixedUpdate() {
    dropHook(kFixedUpdateHook);
}

void Component::lateUpdate() {
    dropHook(kLateUpdateHook);
}

void Component::startRoutine(Routine routine) {
    if (!node_ || !node_->activeInHierarchy() || destroying_) return;  // a routine never outlives its owner
    world().scheduler().start(this, std::move(routine));
}

void Component::stopAllRoutines() {
    if (routineCount_ > 0) world().scheduler().stopOwnedBy(this);
}

}  // namespace gloam

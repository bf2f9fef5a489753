/*
 * Aims a node at its source by weight; enabling and disabling add it to and remove it from the
 * AnimationSystem, which calls apply.
 */
#include "engine/anim/LookAtConstraint.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"

namespace gloam {

void LookAtConstraint::reflect(Reflector<LookAtConstraint>& r) {
    r.field("constraintActive", &LookAtConstraint::constraintActive)
        .field("source", &LookAtConstraint::source)
        .field("weight", &LookAtConstraint::weight)
        .field("worldUp", &LookAtConstraint::worldUp)
        .field("rotationOffset", &LookAtConstraint::rotationOffset);
}

void LookAtConstraint::onEnable() {
    if (auto* s = world().system<AnimationSystem>()) s->add(this);
}

void LookAtConstraint::onDisable() {
    if (auto* s = world().system<AnimationSystem>()) s->remove(this);
}

void LookAtConstraint::apply() {
    Node* target = source.get();
    if (!constraintActive || !target || weight <= 0.0f) return;
    Node& self = node();
    // Saved first because lookAt overwrites the rotation. The blend starts from here: at weight
    // 0.25, a target 90 degrees away gives a 22.5 degree turn, and more next frame if nothing
    // poses the node again.
    const Quat before = self.rotation();
    self.lookAt(target->position(), worldUp);
    Quat aimed = self.rotation();
    if (rotationOffset != Vec3(0.0f)) aimed = aimed * eulerToQuat(rotationOffset);
    self.setRotation(weight >= 1.0f ? aimed : glm::slerp(before, aimed, std::clamp(weight, 0.0f, 1.0f)));
}

}  // namespace gloam

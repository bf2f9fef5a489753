/*
 * Aims the node fully at its target each frame, then puts the old pitch back.
 */
#include "mechanics/LookAtAxis.h"

#include "engine/core/Node.h"

namespace gloam {

void LookAtAxis::awake() {
    startrot = node().eulerAngles();
}

void LookAtAxis::update() {
    Node* target = Target.get();
    if (!target) return;
    // Must be read before lookAt() overwrites it; reading every frame keeps pitch changes made
    // elsewhere.
    startrot = node().eulerAngles();
    node().lookAt(target->position());
    const Vec3 turned = node().eulerAngles();
    node().setEulerAngles({startrot.x, turned.y, turned.z});
}

void LookAtAxis::reflect(Reflector<LookAtAxis>& r) {
    r.field("Target", &LookAtAxis::Target).state("startrot", &LookAtAxis::startrot);
}

}  // namespace gloam

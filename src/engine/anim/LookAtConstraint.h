#pragma once
// Turns its node's forward (+z) towards a source node every frame, after animation has posed the scene.
//   {"type": "LookAtConstraint", "source": "/Earth", "constraintActive": false}
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class LookAtConstraint : public Component {
  public:
    bool constraintActive = false;  // nothing happens until set (game code switches it on)
    Ref<Node> source;               // what to look at; empty does nothing
    float weight = 1.0f;            // 0..1: how far from the node's own rotation towards the aimed one
    Vec3 worldUp{0, 1, 0};          // kept as up where possible
    Vec3 rotationOffset{0, 0, 0};   // euler degrees applied after aiming, in the node's own axes

    static void reflect(Reflector<LookAtConstraint>& r);

    // Called by AnimationSystem once per frame.
    void apply();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace gloam

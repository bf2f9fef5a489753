#pragma once
// Turns to follow a target while keeping its own pitch (x angle): a head or lamp that tracks sideways only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class LookAtAxis : public Component {
  public:
    Ref<Node> Target;     // followed; nothing happens while unset
    Vec3 startrot{0.0f};  // Euler angles before this frame's turn

    void awake() override;
    void update() override;

    static void reflect(Reflector<LookAtAxis>& r);
};

}  // namespace gloam

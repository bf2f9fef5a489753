#pragma once
// A breakable box: an explosion bursts it into its broken body (which falls) and a second part, and the whole
// box goes away.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class destroyBox : public Component {
  public:
    Ref<Node> child1;  // a second part (an effect), inactive until the burst
    Ref<Node> child2;  // the broken body with a mesh collider and a rigid body, inactive until the burst

    void burst();

    static void reflect(Reflector<destroyBox>& r);
};

}  // namespace gloam

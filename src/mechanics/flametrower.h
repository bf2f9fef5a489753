#pragma once
// A flame thrower's trigger volume: while the character is inside, each physics step looks along the line of
// fire (the parent's up, 7.5 units) and burns the character if nothing solid stands in between.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class flametrower : public Component {
  public:
    bool flame = false;      // the character is inside, so the line of fire is tested
    LayerMask ignorelayers;  // layers the flame passes through

    static constexpr float kReach = 7.5f;  // world units along the line of fire

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void fixedUpdate() override;

    static void reflect(Reflector<flametrower>& r);
};

}  // namespace gloam

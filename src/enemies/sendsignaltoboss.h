#pragma once
// A collider of the zombie boss that passes on what reaches it: spikes rising into it start the second stage,
// a projectile ("bullet") hitting it kills the boss.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class zombieBoss;

class sendsignaltoboss : public Component {
  public:
    Ref<zombieBoss> zmb;  // among the parents

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(Collision& collision) override;

    static void reflect(Reflector<sendsignaltoboss>& r);
};

}  // namespace gloam

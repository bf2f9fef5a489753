#pragma once
// The zombie boss's reach zone: the character coming in wakes the boss (once) and starts its attack; leaving
// stops the attack half a second later. From the second stage on the zone no longer reacts.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Animator;
class AudioSource;
class zombieBoss;

class playercheck : public Component {
  public:
    Ref<Animator> anm;     // the boss's, among the parents
    Ref<AudioSource> ads;  // its own: the roar
    Ref<zombieBoss> zmb;   // among the parents

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void reflect(Reflector<playercheck>& r);

  private:
    Routine attackstop();
};

}  // namespace gloam

#pragma once
// A trampoline: the character landing on it bounces up with an impulse 0.2 s after the contact.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Animator;
class AudioSource;
class Rigidbody;

class trampoline : public Component {
  public:
    Ref<AudioSource> ads;  // its own, found when the scene starts
    Ref<Animator> anm;     // its own, found when the scene starts; plays "bounce"
    float force = 10;      // upward impulse given to the character

    void start() override;
    void onTriggerEnter(Collider& other) override;
    Routine addforce(Ref<Rigidbody> body);

    static void reflect(Reflector<trampoline>& r);
};

}  // namespace gloam

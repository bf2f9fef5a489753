#pragma once
// Switches its object's animation controller on after a delay, so an animation starts late; also plays one of
// two clips when an animation event asks.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Animator;
struct AudioClip;
class AudioSource;

class anmdelay : public Component {
  public:
    float waittime = 0;                // s of game time before the controller is switched on
    bool playsound = false;            // the object has an audio source for playsoun
    std::shared_ptr<AudioClip> clip1;  // playsoun(0)
    std::shared_ptr<AudioClip> clip2;  // playsoun(anything else)
    Ref<Animator> anm;                 // on this object, found when the scene starts
    Ref<AudioSource> ads;              // on this object, found when the scene starts (with playsound only)

    void start() override;
    void playsoun(int which);
    Routine waitenable();

    static void reflect(Reflector<anmdelay>& r);
};

}  // namespace gloam

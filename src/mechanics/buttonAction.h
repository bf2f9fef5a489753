#pragma once
// A door (or any part that slides open along its local y) driven by a pressure button: each physics step it
// slides a fifth of the remaining way towards open or closed.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct AudioClip;
class AudioSource;

class buttonAction : public Component {
  public:
    float pos = 0;                     // local y when open
    Vec3 normpos{0.0f};                // closed local position, taken when the scene starts
    Vec3 presspos{0.0f};               // open local position
    std::shared_ptr<AudioClip> openn;  // opening sound
    std::shared_ptr<AudioClip> close;  // closing sound
    Ref<AudioSource> audios;           // its own, found when the scene starts
    bool open = false;                 // the door should be open (written by its button)

    void start() override;
    void fixedUpdate() override;
    // Plays the sound of the way it is going.
    void playaudio();

    static void reflect(Reflector<buttonAction>& r);
};

}  // namespace gloam

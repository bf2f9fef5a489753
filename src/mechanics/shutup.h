#pragma once
// Fades its object's sound out over `time` seconds once `shutnow` is set (the music when a boss dies).
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class AudioSource;

class shutup : public Component {
  public:
    float time = 3;        // s of the fade, from the volume the source had at creation to silence
    bool shutnow = false;  // set to fade; clearing it holds the volume where it is
    Ref<AudioSource> ads;  // on this object, taken at creation
    float defvolume = 1;   // its volume at creation
    float curtime = 0;     // progress of the fade, 0..1

    void awake() override;
    void update() override;

    static void reflect(Reflector<shutup>& r);
};

}  // namespace gloam

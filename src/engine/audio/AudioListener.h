#pragma once
// The ear of the scene (on the main camera). It carries the process-wide master volume that the "sound"
// setting switches between 0 and 1; there is one volume however many listeners or worlds exist.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class AudioListener : public Component {
  public:
    static void reflect(Reflector<AudioListener>&) {}

    // Master volume 0..1, default 1. Applies to every source from the next frame on; sounds keep their
    // timing at 0 (a muted game still knows what is playing).
    static float volume();
    // Clamped to 0..1; a value that is not a number is ignored.
    static void setVolume(float v);
};

}  // namespace gloam

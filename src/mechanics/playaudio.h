#pragma once
// Plays one of a list of clips on its object's audio source when an event asks for it by index.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct AudioClip;
class AudioSource;

class playaudio : public Component {
  public:
    std::vector<std::shared_ptr<AudioClip>> clips;  // by index
    Ref<AudioSource> audios;                        // on this object, found when the scene starts

    void start() override;
    void playsound(int index);

    static void reflect(Reflector<playaudio>& r);
};

}  // namespace gloam

#pragma once
// A teleporter volume (tagged "Teleporter"): where the character reappears, and the sound it makes when
// entered. The move itself is the player controller's teleport sequence, which reads `target`.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class AudioSource;

class teleporter : public Component {
  public:
    Ref<Node> target;          // where the character is put
    Ref<AudioSource> thisaud;  // its own audio source, found when the scene starts

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<teleporter>& r);
};

}  // namespace gloam

#pragma once
// A trigger volume that starts the legacy animations of its parent's object tree when the character walks in,
// with its own sound the first time round (a crusher that begins to fall, a gate that swings).
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Animation;
class AudioSource;

class playanm : public Component {
  public:
    std::vector<Ref<Animation>> anm;  // every legacy animation on the parent and its descendants
    Ref<AudioSource> ads;             // on this object

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<playanm>& r);
};

}  // namespace gloam

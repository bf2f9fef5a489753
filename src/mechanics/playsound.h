#pragma once
// A splash: plays its clip when something tagged "Acid" enters its trigger volume (a crate dropped into
// acid).
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct AudioClip;
class AudioSource;

class playsound : public Component {
  public:
    Ref<AudioSource> ads;               // on this object, found when the scene starts
    std::shared_ptr<AudioClip> splash;  // played once per entry

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<playsound>& r);
};

}  // namespace gloam

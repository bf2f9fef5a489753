#pragma once
// A pressure button: anything with a body on it (the character, a crate) holds its door open; the moment
// anything leaves, the door starts closing and the button springs up.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct AudioClip;
class AudioSource;
class buttonAction;

class buttonControl : public Component {
  public:
    Ref<buttonAction> action;        // the door it drives
    float pressposz = 0;             // local z when pressed
    std::shared_ptr<AudioClip> on;   // pressing
    std::shared_ptr<AudioClip> off;  // releasing
    Ref<AudioSource> audios;         // its own, found when the scene starts
    Vec3 normpos{0.0f};              // rest local position
    Vec3 presspos{0.0f};             // pressed local position
    bool set = false;                // held down

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void fixedUpdate() override;

    static void reflect(Reflector<buttonControl>& r);
};

}  // namespace gloam

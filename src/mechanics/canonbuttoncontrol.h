#pragma once
// The cannon's button: a crate left on it for more than 4.5 s without a break fires the cannon, once.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct AudioClip;
class AudioSource;

class canonbuttoncontrol : public Component {
  public:
    static constexpr float kFireAfter = 4.5f;  // s a crate must rest on the button
    static constexpr float kPressedZ = -0.3f;  // local z of the pressed button

    Ref<AudioSource> load;           // the loading sound, playing while the button is held
    std::shared_ptr<AudioClip> on;   // pressing
    std::shared_ptr<AudioClip> off;  // releasing
    Ref<Node> eff;                   // the firing effect, inactive until the cannon fires
    Ref<Node> ball;                  // the cannon ball, inactive until the cannon fires
    bool ison = false;               // a crate is on the button
    bool done = false;               // fired; it never fires again
    Vec3 normpos{0.0f};              // rest local position
    Vec3 presspos{0.0f};             // pressed local position
    float waitt = 0;                 // s held without a break
    Ref<AudioSource> ads;            // its own, found when the scene starts

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void fixedUpdate() override;

    static void reflect(Reflector<canonbuttoncontrol>& r);
};

}  // namespace gloam

#pragma once
// A crate that floats on acid: it sinks against a weakening upward force while it is near the surface, is
// then drawn to its floating height and frozen there, and on the next step is squared up and handed to its
// bobbing animation ("boxinwater").
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct AudioClip;
class AudioSource;
class Rigidbody;

class floatOnWater : public Component {
  public:
    float downdist = 0;                      // lowest world height still pushed up
    float updist = 0;                        // world height at which it floats
    std::shared_ptr<AudioClip> watersplash;  // the splash
    bool acid = false;                       // in acid and being handled
    bool stillstate = false;                 // brought to rest
    bool audioplayed = true;                 // the splash has been played
    int32_t Times = 1;                       // 0 once brought to rest: never pushed up again
    float speed = 200;                       // the current upward force
    Ref<Rigidbody> rb;                       // its own, found when the scene starts
    Ref<AudioSource> ads;                    // its own, found when the scene starts

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void fixedUpdate() override;

    static void reflect(Reflector<floatOnWater>& r);
};

}  // namespace gloam

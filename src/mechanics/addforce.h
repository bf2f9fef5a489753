#pragma once
// A body pushed once along its own right when it first becomes active (a cannon ball leaving the barrel),
// with a knock on every collision.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class AudioSource;

class addforce : public Component {
  public:
    float force = 10;      // size of the push
    Ref<AudioSource> ads;  // its own, found when it starts

    void start() override;
    void onCollisionEnter(Collision& collision) override;

    static void reflect(Reflector<addforce>& r);
};

}  // namespace gloam

#pragma once
// An explosion: one sphere test of radius 2 as it appears burns the character, kills the witch ("Shootable")
// and bursts breakable boxes (layer "Postprocessing") in reach; the object goes away after 2.1 s.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Collider;

class blast : public Component {
  public:
    static constexpr float kRadius = 2;       // world units
    static constexpr float kLifetime = 2.1f;  // s of game time

    std::vector<Ref<Collider>> hits;  // what the sphere test found, in its order

    void start() override;

    static void reflect(Reflector<blast>& r);
};

}  // namespace gloam

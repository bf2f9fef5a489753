#pragma once
// Turns about the world's vertical axis at a steady rate (a searchlight, a beacon).
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class RotateSeeker : public Component {
  public:
    float Speed = 20;  // degrees per second

    void update() override;

    static void reflect(Reflector<RotateSeeker>& r);
};

}  // namespace gloam

#pragma once
// Spins about its own axes at a steady rate (windmill sails, a turning saw).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class AxisRotator : public Component {
  public:
    Vec3 Axis{0.0f};   // degrees per second about each of its own axes
    float smooth = 1;  // a factor on the rate

    void update() override;

    static void reflect(Reflector<AxisRotator>& r);
};

}  // namespace gloam

#pragma once
// Restless decoration (a hanging lantern, a weather vane): eases its local rotation towards a target and,
// once there, draws a new one within the ranges given.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class randomRotate : public Component {
  public:
    // Degrees. x and y are drawn with equal chance from [0, max) or [min, 360), so a range can straddle 0;
    // z from [minZ, maxZ).
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    Vec3 rand{0.0f};              // the target local Euler angles
    int32_t x = 0, y = 0, z = 0;  // the last picks

    void start() override;
    void update() override;

    static void reflect(Reflector<randomRotate>& r);

  private:
    // The angles as this component writes them: reading them back from the rotation would fold them into
    // another representation (x past 90, negative angles) and the target could then never be met.
    Vec3 current_{0.0f};
    int32_t pick(int32_t min, int32_t max);
};

}  // namespace gloam

#pragma once
// A sun that sets: its world pitch sinks towards 7 degrees by one physics step's length over `time` degrees
// each rendered frame.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class suncontol : public Component {
  public:
    float time = 1;  // the larger, the slower: degrees per frame are the physics step length over it

    void update() override;

    static void reflect(Reflector<suncontol>& r);
};

}  // namespace gloam

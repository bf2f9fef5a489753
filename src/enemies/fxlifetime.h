#pragma once
// A one-shot effect (a burst, a shatter, a puff of mist) that removes its object some seconds of game time
// after it appears, so a long fight does not pile up spent effects.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class fxlifetime : public Component {
  public:
    float seconds = 2;  // s of game time from appearing to going away; 0 or less keeps it

    void start() override;

    static void reflect(Reflector<fxlifetime>& r);
};

}  // namespace gloam

#pragma once
// A projected light or shadow that rises into place: its object climbs 1 unit a second up to a local height
// of 2, and its texture projector switches on once it is past 1.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Projector;

class enab : public Component {
  public:
    Ref<Projector> pj;  // on this object, found when the scene starts

    void start() override;
    void update() override;

    static void reflect(Reflector<enab>& r);
};

}  // namespace gloam

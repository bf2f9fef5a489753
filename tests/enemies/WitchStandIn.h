#pragma once
// A stand-in for the witch where her own component is not in the build: what reaches her by name (a blast's
// death, a fire ball's change to her last stage) is counted.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam::test {

struct WitchStandIn : Component {
    int deaths = 0;
    int lastattackchanges = 0;
    void death() { ++deaths; }
    void lastattackchange() { ++lastattackchanges; }
    static void reflect(Reflector<WitchStandIn>& r) {
        r.method("death", &WitchStandIn::death).method("lastattackchange", &WitchStandIn::lastattackchange);
    }
};

}  // namespace gloam::test

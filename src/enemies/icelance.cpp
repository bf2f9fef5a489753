#include "enemies/icelance.h"

#include "engine/assets/Template.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void icelance::awake() {
    startRoutine(shootice());
}

Routine icelance::shootice() {
    // One pass per lance, each starting the next: a loop is the same beat without a routine per lance.
    for (;;) {
        co_await realSeconds(kEvery);
        if (!lance) continue;
        Node* l = world().instantiate(*lance, node().position(), node().rotation());
        if (!l) continue;
        // Drawn one at a time: the order x, y, z is part of what a seed reproduces.
        Random& rnd = world().random();
        const float x = rnd.range(kMinScale, kMaxScale);
        const float y = rnd.range(kMinScale, kMaxScale);
        const float z = rnd.range(kMinScale, kMaxScale);
        l->setLocalScale(Vec3(x, y, z));
    }
}

void icelance::reflect(Reflector<icelance>& r) {
    r.field("lance", &icelance::lance);
}

}  // namespace gloam

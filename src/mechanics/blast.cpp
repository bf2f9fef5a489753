#include "mechanics/blast.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/NamedOperation.h"
#include "mechanics/destroyBox.h"
#include "player/PlayerController.h"

namespace gloam {

namespace {
// The witch belongs to the enemies module; an explosion that reaches her calls her death by name.
const NamedOperation kWitchDeath{"witchController", "death"};
}  // namespace

void blast::start() {
    world().destroy(&node(), kLifetime);
    hits.clear();
    for (Collider* c :
         Physics::overlapSphere(world(), node().position(), kRadius, std::nullopt, QueryTriggers::Collide))
        hits.emplace_back(c);
    const int boxLayer = world().layers().nameToLayer("Postprocessing");
    // A body with several colliders in reach is one victim: one burn, one death, one burst.
    std::vector<const Object*> done;
    auto once = [&](const Object* o) {
        if (!o || std::find(done.begin(), done.end(), o) != done.end()) return false;
        done.push_back(o);
        return true;
    };
    for (const Ref<Collider>& hit : hits) {
        Collider* c = hit.get();
        if (!c) continue;
        Node& n = c->node();
        if (n.compareTag("Player"))
            if (auto* player = n.getComponentInParent<PlayerController>(); player && once(player))
                startRoutine(player->burn());  // owned by the explosion: it ends when the explosion goes
        if (n.compareTag("Shootable"))
            if (Component* witch = kWitchDeath.componentOn(n); witch && once(witch)) kWitchDeath.call(n);
        if (n.layer() == boxLayer)
            if (auto* box = n.getComponent<destroyBox>(); box && once(box)) box->burst();
    }
}

void blast::reflect(Reflector<blast>& r) {
    r.state("hits", &blast::hits);
}

}  // namespace gloam

#include "enemies/fireBall.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/NamedOperation.h"
#include "player/PlayerController.h"

namespace gloam {

namespace {
// The witch is built beside this component; a fire ball that reaches her starts her last stage by name.
const NamedOperation kLastAttackChange{"witchController", "lastattackchange"};
}  // namespace

void fireBall::start() {
    world().destroy(&node(), kLifetime);
}

void fireBall::update() {
    if (speed > kFastest) speed -= world().time().deltaTime();
    // The step is the negated forward axis taken as local axes: along up for the witch's throw (pitch 90),
    // along world +z for a bounced copy (pitch -90).
    node().translate(-node().forward() / speed, Space::Self);
    const Vec3 from = node().position();
    const Vec3 u = node().up();
    hit = cast(from, u);
    hit1 = cast(from, u - Vec3(kSideTilt, 0, 0));
    hit2 = cast(from, u + Vec3(kSideTilt, 0, 0));
    // Every ray acts on its own: two rays on one crate make two bounced copies and two bursts.
    bool ended = false;
    for (const auto* h : {&hit, &hit1, &hit2}) ended = handle(*h) || ended;
    if (ended) world().destroy(&node());
}

std::optional<RaycastHit> fireBall::cast(const Vec3& from, const Vec3& direction) const {
    const Node* skip = bouncedoff.get();
    if (!skip) return Physics::raycast(world(), from, direction, kRay, ~ignore);
    std::optional<RaycastHit> nearest;
    for (RaycastHit& h : Physics::raycastAll(world(), from, direction, kRay, ~ignore)) {
        const Node* owner = h.node ? h.node.get() : (h.collider ? &h.collider->node() : nullptr);
        if (owner == skip || (h.collider && &h.collider->node() == skip)) continue;
        if (!nearest || h.distance < nearest->distance) nearest = std::move(h);
    }
    return nearest;
}

bool fireBall::handle(const std::optional<RaycastHit>& h) {
    if (!h || !h->collider) return false;
    Node& other = h->collider->node();
    if (other.compareTag("Player"))
        if (auto* victim = other.getComponentInParent<PlayerController>())
            // Owned by the fire ball, which is gone at the end of this frame: only the burn's first step
            // runs.
            startRoutine(victim->burn());
    if (other.compareTag("Moveable")) bounce(h->node ? *h->node : other);
    if (other.compareTag("Shootable")) {
        if (!kLastAttackChange.call(other) && h->node) kLastAttackChange.call(*h->node);
    }
    if (fireblast) world().instantiate(*fireblast, node().position(), node().rotation());
    return true;
}

void fireBall::bounce(Node& crate) {
    const std::string& self = node().templateName();
    if (self.empty()) {
        logWarning("fireBall: " + node().path() +
                   " was not spawned from a template, so it cannot bounce a copy");
        return;
    }
    Node* copy = world().instantiate(*world().assets().load<Template>(self), node().position(),
                                     eulerToQuat(Vec3(-90, 0, 0)));
    if (!copy) return;
    if (auto* f = copy->getComponent<fireBall>()) {
        f->bouncedoff = &crate;
        f->setEnabled(true);
    }
}

void fireBall::reflect(Reflector<fireBall>& r) {
    r.field("ignore", &fireBall::ignore)
        .field("fireblast", &fireBall::fireblast)
        .state("speed", &fireBall::speed)
        .state("bouncedoff", &fireBall::bouncedoff);
}

}  // namespace gloam

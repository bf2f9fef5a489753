/*
 * A trigger entry by the player or the zombie boss starts a coroutine that wakes the first row,
 * waits 0.1 s and then raises both rows in small steps. Only spike1 is measured against uppos;
 * spike2 copies its steps.
 */
#include "mechanics/spikes.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

namespace gloam {

void spikes::onTriggerEnter(Collider& other) {
    // A second entry starts a second climb; each checks the band before it steps, so together they stop in
    // it.
    if (other.node().compareTag("Player") || other.node().compareTag("zombieboss")) startRoutine(spikesup());
}

Routine spikes::spikesup() {
    if (Node* s = spike1.get()) s->setActive(true);
    co_await seconds(0.1f);
    if (!spike1) co_return;
    const int axis = y ? 1 : x ? 0 : 2;
    for (;;) {
        Node* s = spike1.get();
        if (!s) co_return;
        const float c = s->localPosition()[axis];
        // The band is 0.8 wide, so a 0.3 step cannot jump over it: from 0 with uppos 2 the climb
        // goes 1.5, then 1.8, and stops there.
        if (c > uppos - 0.4f && c < uppos + 0.4f) co_return;
        Vec3 p = s->localPosition();
        p[axis] += 0.3f;
        s->setLocalPosition(p);
        if (Node* s2 = spike2.get()) {
            Vec3 q = s2->localPosition();
            q[axis] += 0.3f;
            s2->setLocalPosition(q);
        }
        co_await seconds(0.01f);
    }
}

void spikes::reflect(Reflector<spikes>& r) {
    r.field("spike1", &spikes::spike1)
        .field("spike2", &spikes::spike2)
        .field("uppos", &spikes::uppos)
        .field("x", &spikes::x)
        .field("y", &spikes::y);
}

}  // namespace gloam

#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <tuple>

#include "engine/core/LifecycleAssert.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace gloam::physics_detail {

namespace {

// One contact point of this step, between colliders a and b (serial a < serial b).
struct Record {
    uint64_t a, b;
    ColliderEntry* ea;
    ColliderEntry* eb;
    const btPersistentManifold* manifold;
    int point;
    bool swapped;  // a is the manifold's second body
};

// One side of a contact, captured before any handler runs.
struct Side {
    Ref<Collider> collider;
    Ref<Node> node;
    Ref<Node> ownerNode;  // the body's node when it is not the collider's own
    Ref<Rigidbody> body;
    Vec3 velocity{0.0f};
};

struct Event {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    Side a, b;
    std::vector<ContactPoint> contacts;  // seen from a: normals point from b towards a
};

Side sideOf(Collider& c, const ColliderEntry* e) {
    Side s;
    s.collider = &c;
    s.node = &c.node();
    if (e && e->owner) {
        s.body = e->owner->rb;
        if (&e->owner->rb->node() != &c.node()) s.ownerNode = &e->owner->rb->node();
        s.velocity = e->owner->preStepVelocity;
    }
    return s;
}

// Calls fn on every enabled component of the node, stopping if a handler switches the node off.
template <class F>
void forComponents(const Ref<Node>& ref, F&& fn) {
    Node* n = ref.get();
    if (!n || !n->activeInHierarchy()) return;
    for (size_t i = 0; i < n->components().size(); ++i) {
        Component* c = n->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        // Enabled by an earlier handler of this very step: it starts before it hears anything.
        if (!c->started()) c->world().startPending();
        GLOAM_LIFECYCLE_ASSERT(c->started(), "start runs before a contact reaches " + n->path());
        fn(*c);
        if (!n->activeInHierarchy()) return;
    }
}

void deliverTrigger(const Side& to, const Side& other, bool enter) {
    for (const Ref<Node>* n : {&to.node, &to.ownerNode}) {
        forComponents(*n, [&](Component& c) {
            Collider* o = other.collider.get();
            if (!o) return;
            if (enter)
                c.onTriggerEnter(*o);
            else
                c.onTriggerExit(*o);
        });
    }
}

void deliverCollision(const Side& to, const Side& other, std::vector<ContactPoint> contacts) {
    Collision col;
    col.collider = other.collider;
    col.node = other.node;
    col.rigidbody = other.body;
    col.thisCollider = to.collider;
    col.contacts = std::move(contacts);
    col.relativeVelocity = other.velocity - to.velocity;
    for (const Ref<Node>* n : {&to.node, &to.ownerNode}) {
        forComponents(*n, [&](Component& c) {
            if (col.collider) c.onCollisionEnter(col);
        });
    }
}

bool stillRegistered(const Ref<Collider>& c, uint64_t serial) {
    const Collider* p = c.get();
    return p && p->physicsEntry() && p->physicsEntry()->serial == serial;
}

}  // namespace

void ContactTracker::update(btDispatcher& dispatcher) {
    // Scratch kept between steps, so a step allocates nothing once the scene has settled.
    thread_local std::vector<Record> records;
    records.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        // Manifolds exist only for pairs the near callback allowed; a change of the rules drops them.
        int lastIndex0 = -2, lastIndex1 = -2;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // A manifold's points normally share one pair of compound parts: one record for them all.
            if (pt.m_index0 == lastIndex0 && pt.m_index1 == lastIndex1) continue;
            lastIndex0 = pt.m_index0;
            lastIndex1 = pt.m_index1;
            ColliderEntry* ea = colliderOf(m->getBody0(), pt.m_index0);
            ColliderEntry* eb = colliderOf(m->getBody1(), pt.m_index1);
            if (!ea || !eb || ea == eb) continue;
            Record r{ea->serial, eb->serial, ea, eb, m, k, false};
            if (r.a > r.b) {
                std::swap(r.a, r.b);
                std::swap(r.ea, r.eb);
                r.swapped = true;
            }
            records.push_back(r);
        }
    }
    std::sort(records.begin(), records.end(),
              [](const Record& x, const Record& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); });

    std::vector<Event> events;
    std::vector<Pair>& next = spare_;
    next.clear();
    next.reserve(pairs_.size() + 8);
    size_t j = 0;
    auto gone = [&](Pair& p) {
        // A collider that was switched off or destroyed meanwhile leaves without a word.
        if (p.trigger && stillRegistered(p.ca, p.a) && stillRegistered(p.cb, p.b)) {
            Event ev{Event::Kind::TriggerExit, {}, {}, {}};
            ev.a = sideOf(*p.ca, p.ca->physicsEntry());
            ev.b = sideOf(*p.cb, p.cb->physicsEntry());
            events.push_back(std::move(ev));
        }
    };
    for (size_t i = 0; i < records.size();) {
        size_t end = i + 1;
        while (end < records.size() && records[end].a == records[i].a && records[end].b == records[i].b)
            ++end;
        const Record& r = records[i];
        while (j < pairs_.size() && std::tie(pairs_[j].a, pairs_[j].b) < std::tie(r.a, r.b))
            gone(pairs_[j++]);
        if (j < pairs_.size() && pairs_[j].a == r.a && pairs_[j].b == r.b) {
            next.push_back(std::move(pairs_[j++]));
        } else {
            Collider& ca = *r.ea->collider;
            Collider& cb = *r.eb->collider;
            const bool trigger = ca.isTrigger() || cb.isTrigger();
            next.push_back(Pair{r.a, r.b, trigger, &ca, &cb});
            Event ev{trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter,
                     sideOf(ca, r.ea),
                     sideOf(cb, r.eb),
                     {}};
            if (!trigger) {
                for (size_t k = i; k < end; ++k) {
                    if (k > i && records[k].manifold == records[k - 1].manifold) continue;  // points taken
                    const btPersistentManifold& m = *records[k].manifold;
                    const btManifoldPoint& first = m.getContactPoint(records[k].point);
                    for (int p = records[k].point; p < m.getNumContacts(); ++p) {
                        const btManifoldPoint& pt = m.getContactPoint(p);
                        if (pt.m_index0 != first.m_index0 || pt.m_index1 != first.m_index1) continue;
                        // Bullet's normal points from the manifold's second body to its first.
                        const btVector3 normal =
                            records[k].swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
                        ev.contacts.push_back(
                            ContactPoint{toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                         toVec(normal), pt.getDistance()});
                    }
                }
            }
            events.push_back(std::move(ev));
        }
        i = end;
    }
    while (j < pairs_.size()) gone(pairs_[j++]);
    std::swap(pairs_, next);
    next.clear();

    for (Event& ev : events) {
        switch (ev.kind) {
            case Event::Kind::TriggerEnter:
            case Event::Kind::TriggerExit: {
                const bool enter = ev.kind == Event::Kind::TriggerEnter;
                deliverTrigger(ev.a, ev.b, enter);
                deliverTrigger(ev.b, ev.a, enter);
                break;
            }
            case Event::Kind::CollisionEnter: {
                std::vector<ContactPoint> mirrored = ev.contacts;
                for (ContactPoint& p : mirrored) p.normal = -p.normal;
                deliverCollision(ev.a, ev.b, std::move(ev.contacts));
                deliverCollision(ev.b, ev.a, std::move(mirrored));
                break;
            }
        }
    }
}

}  // namespace gloam::physics_detail

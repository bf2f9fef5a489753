// Ray casts and overlap tests against the last step's state.
#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RayShapes.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

using namespace physics_detail;

namespace {

// Longer rays lose precision in single-precision Bullet; no level is this long.
constexpr float kMaxRayLength = 10000.0f;

// Layers are checked twice, because a body's layerBits join those of its parts. With mask 0b100
// and a body whose parts are on layers 0 and 2, layerBits is 0b101 and the object passes; accepts
// then refuses the part on layer 0 and takes the one on layer 2.
struct QueryFilter {
    uint32_t mask;
    bool triggers;

    bool acceptsObject(const PhysObject& info) const {
        return (info.layerBits & mask) && (triggers || info.kind != PhysObject::Kind::Trigger);
    }
    bool acceptsObject(const btBroadphaseProxy* proxy) const {
        // An object whose user pointer is null has no record to judge it by and is refused.
        const PhysObject* info = objectInfo(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return info && acceptsObject(*info);
    }
    // Parts of one body share an object but not necessarily a layer.
    bool accepts(const ColliderEntry* e) const { return e && ((mask >> e->layer) & 1u); }
};

struct RayHitRecord {
    ColliderEntry* entry;
    float distance;
    btVector3 normal;
};

// Tests each collider the ray grid offers against the ray, exactly.
class RayQuery {
  public:
    RayQuery(QueryFilter filter, bool all, const btVector3& from, const btVector3& dir, float length,
             std::vector<RayHitRecord>& hitList)
        : hits(hitList), filter_(filter), all_(all), from_(from), dir_(dir), length_(length) {
        // The list may be the one raycast keeps between calls: a hit left from the last ray would
        // shorten this one and pass for its result.
        hits.clear();
    }

    // Returns the distance beyond which nothing more is wanted.
    float visit(RayGrid::Item& item) {
        btCollisionObject* o = item.object;
        const PhysObject& info = *objectInfo(o);
        if (filter_.acceptsObject(info)) {
            const btTransform& t = o->getWorldTransform();
            if (info.kind != PhysObject::Kind::Body) {
                test(*info.collider, t, o);
            } else if (const btCompoundShape* compound = info.body->compound.get()) {
                // Child i of the compound belongs to solids[i], so both must stay in the same
                // order. Its world transform is the body's times the child's.
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    test(*info.body->solids[i], t * compound->getChildTransform(i), o);
            } else if (!info.body->solids.empty()) {
                // Without a compound the lone solid's shape serves directly, under the body's own
                // transform. A body with no solids offers nothing to hit.
                test(*info.body->solids.front(), t, o);
            }
        }
        // When only the nearest hit is wanted, the limit shrinks with it: after a hit at 8 on a
        // ray of length 50, the grid is told that nothing past 8 matters. With all_ set it stays
        // at 50.
        return all_ || hits.empty() ? length_ : hits.front().distance;
    }

    std::vector<RayHitRecord>& hits;

  private:
    void test(ColliderEntry& e, const btTransform& t, btCollisionObject* o) {
        if (!filter_.accepts(&e)) return;
        // The kept hit is replaced below without comparing distances, so this limit is what keeps
        // the nearest one: with a hit at 8 held, the next shape is tested only up to 8, and a hit
        // at 5 then takes its place.
        const float reach = all_ || hits.empty() ? length_ : hits.front().distance;
        ShapeHit h;
        if (!rayTestShape(*e.shape, t, from_, dir_, reach, o, h)) return;
        if (all_)
            hits.push_back({&e, h.distance, h.normal});
        else
            hits.assign(1, {&e, h.distance, h.normal});
    }

    QueryFilter filter_;
    bool all_;
    btVector3 from_, dir_;
    float length_;
};

RaycastHit makeHit(const RayHitRecord& h, const Vec3& origin, const Vec3& dir) {
    RaycastHit hit;
    Collider* c = h.entry->collider;
    hit.collider = c;
    hit.rigidbody = h.entry->owner ? h.entry->owner->rb : nullptr;
    // For a part of a body, or a trigger riding on one, this is the body's node, even when the
    // collider sits on a child node.
    hit.node = h.entry->owner ? &h.entry->owner->rb->node() : &c->node();
    hit.distance = h.distance;
    hit.point = origin + dir * hit.distance;
    const Vec3 n = toVec(h.normal);
    const float nl = glm::length(n);
    // A zero normal cannot be normalized, so the hit then faces straight back along the ray.
    hit.normal = nl > 0 ? n / nl : -dir;
    return hit;
}

}  // namespace

namespace {

// Shared set-up of both ray casts: false when the ray is degenerate.
bool prepareRay(const Vec3& origin, const Vec3& direction, float& maxDistance, Vec3& dir) {
    const float len = glm::length(direction);
    // Comparisons are written as !(x > 0) so that NaN is refused along with zero and negative
    // values.
    if (!math::isFinite(origin) || !(len > 0) || !std::isfinite(len) || !(maxDistance > 0)) return false;
    // Distances count in world units, not in multiples of direction: (0, 3, 4) becomes (0, 0.6,
    // 0.8), and a maxDistance of 10 still reaches 10 units.
    dir = direction / len;
    maxDistance = std::min(maxDistance, kMaxRayLength);
    return true;
}

}  // namespace

std::optional<RaycastHit> PhysicsSystem::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 std::optional<LayerMask> mask, QueryTriggers triggers) {
    Vec3 dir;
    if (!prepareRay(origin, direction, maxDistance, dir)) return std::nullopt;
    // Changes to colliders and bodies still pending since the last step are dealt with before the
    // grid is read.
    impl_->flush();
    const QueryFilter filter{mask.value_or(impl_->world.layers().defaultRaycastMask()).bits,
                             triggers == QueryTriggers::Collide};
    // The nearest hit needs no list of its own: one kept per thread, so a ray allocates nothing.
    thread_local std::vector<RayHitRecord> nearest;
    RayQuery q(filter, false, toBt(origin), toBt(dir), maxDistance, nearest);
    impl_->rayGrid.traverse(toBt(origin), toBt(dir), maxDistance,
                            [&](RayGrid::Item& i) { return q.visit(i); });
    if (q.hits.empty()) return std::nullopt;
    return makeHit(q.hits.front(), origin, dir);
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(const Vec3& origin, const Vec3& direction,
                                                  float maxDistance, std::optional<LayerMask> mask,
                                                  QueryTriggers triggers) {
    Vec3 dir;
    if (!prepareRay(origin, direction, maxDistance, dir)) return {};
    impl_->flush();
    const QueryFilter filter{mask.value_or(impl_->world.layers().defaultRaycastMask()).bits,
                             triggers == QueryTriggers::Collide};
    std::vector<RayHitRecord> all;
    RayQuery q(filter, true, toBt(origin), toBt(dir), maxDistance, all);
    impl_->rayGrid.traverse(toBt(origin), toBt(dir), maxDistance,
                            [&](RayGrid::Item& i) { return q.visit(i); });
    // The grid offers items in its own order, so the hits are sorted afterwards. Hits at equal
    // distances have no fixed order among themselves.
    std::sort(q.hits.begin(), q.hits.end(),
              [](const RayHitRecord& a, const RayHitRecord& b) { return a.distance < b.distance; });
    std::vector<RaycastHit> out;
    for (const RayHitRecord& h : q.hits) out.push_back(makeHit(h, origin, dir));
    return out;
}

std::vector<Collider*> PhysicsSystem::overlapSphere(const Vec3& centre, float radius,
                                                    std::optional<LayerMask> mask, QueryTriggers triggers) {
    // A radius of 0 is accepted and raised to kMinExtent below; negative, infinite and NaN radii
    // find nothing.
    if (!math::isFinite(centre) || !(radius >= 0) || !std::isfinite(radius)) return {};
    impl_->flush();
    const QueryFilter filter{mask.value_or(impl_->world.layers().defaultRaycastMask()).bits,
                             triggers == QueryTriggers::Collide};
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(toBt(centre, Quat(1, 0, 0, 0)));

    struct Collector : btCollisionWorld::ContactResultCallback {
        Collector(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
        // Turns away whole objects before their contacts are computed. Parts of one body can only
        // be told apart later, in addSingleResult.
        bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.acceptsObject(proxy); }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // The probe may be on either side of the pair, so the other side and its child index
            // are picked by comparing objects.
            const bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
            auto* e = static_cast<ColliderEntry*>(other->getCollisionShape()->getUserPointer());
            // A shape with no user pointer does not name its collider, which is then found through
            // the object and child index.
            if (!e) e = colliderOf(other->getCollisionObject(), firstIsProbe ? index1 : index0);
            // One collider can report several contact points, hence the search before adding it.
            if (filter.accepts(e) && std::find(found.begin(), found.end(), e) == found.end())
                found.push_back(e);
            return 0;
        }
        QueryFilter filter;
        const btCollisionObject* probe;
        std::vector<const ColliderEntry*> found;
    } cb(filter, &probe);
    impl_->dynamics->contactTest(&probe, cb);
    // The broadphase's order follows its tree, which any edit of a level reshapes; callers that act on the
    // order (which pieces fly which way) must see the same list every run, so it goes by collider serial.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (const ColliderEntry* e : cb.found) out.push_back(e->collider);
    return out;
}

}  // namespace gloam

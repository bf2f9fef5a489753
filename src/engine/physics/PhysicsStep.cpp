// One physics step: nodes to bodies, Bullet's step, bodies to nodes, contacts.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

using namespace physics_detail;

namespace {

btTransform childTransform(const ColliderEntry& e, const Vec3& com) {
    const Vec3 c = e.pose.position + e.pose.rotation * (e.collider->center() * e.pose.scale);
    return toBt(c - com, e.pose.rotation);
}

void mergeAabb(btVector3& mn, btVector3& mx, const btVector3& mn2, const btVector3& mx2) {
    mn.setMin(mn2);
    mx.setMax(mx2);
}

}  // namespace

PhysicsSystem::Impl::Chain PhysicsSystem::Impl::walkChain(ColliderEntry& e, Pose& out) const {
    auto& ch = e.chain;
    for (size_t i = 0; i + 1 < ch.size(); ++i)
        if (ch[i].node->parent() != ch[i + 1].node) return Chain::Broken;
    Pose p;
    size_t top = ch.size();
    if (e.owner) {
        if (&e.owner->rb->node() != ch.back().node) return Chain::Broken;
        p.scale = e.owner->current.scale;
        top = ch.size() - 1;  // the owner's node is the frame, not a step of the walk
    } else if (ch.back().node->parent() != nullptr) {
        return Chain::Broken;
    }
    // Most scenery never moves: comparing the nodes' local values is cheaper than composing them.
    bool same = e.chainComposed == top && p.scale == e.chainOwnerScale;
    for (size_t i = 0; same && i < top; ++i) {
        const Node& n = *ch[i].node;
        const Pose& c = ch[i].local;
        same =
            n.localPosition() == c.position && n.localRotation() == c.rotation && n.localScale() == c.scale;
    }
    if (same) return Chain::Unchanged;  // out is left alone: e.pose still holds
    e.chainOwnerScale = p.scale;
    e.chainComposed = top;
    for (size_t i = top; i-- > 0;) {
        const Node* n = ch[i].node;
        ch[i].local = {n->localPosition(), n->localRotation(), n->localScale()};
        p.position += p.rotation * (p.scale * n->localPosition());
        p.rotation = p.rotation * n->localRotation();
        p.scale *= n->localScale();
    }
    out = p;
    return Chain::Changed;
}

void PhysicsSystem::Impl::syncBodiesFromNodes() {
    for (auto& b : bodies) {
        const Node& n = b->rb->node();
        b->current = worldPose(n);
        int depth = 0;
        for (const Node* a = n.parent(); a; a = a->parent()) ++depth;
        if (depth != b->depth) {
            b->depth = depth;
            orderDirty = true;
        }
    }
}

void PhysicsSystem::Impl::syncCollidersFromNodes() {
    std::vector<BodyEntry*> reshaped;
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderEntry& e = *colliders[i];
        // Most of these records and their nodes are cold: ask for the next ones while this one is compared.
        if (i + 2 < colliders.size()) {
            const char* far = reinterpret_cast<const char*>(colliders[i + 2].get());
            __builtin_prefetch(far);
            __builtin_prefetch(far + 64);
            __builtin_prefetch(far + 128);
            __builtin_prefetch(far + 192);
        }
        if (i + 1 < colliders.size())
            for (const auto& link : colliders[i + 1]->chain) link.node->prefetchTransform();
        if (!e.placed) continue;
        Pose pose;
        const Chain chain = walkChain(e, pose);
        if (chain == Chain::Broken) {  // moved to another place in the tree: find its owner again
            unplace(e);
            continue;
        }
        if (chain == Chain::Changed && glm::abs(pose.scale) != e.builtScale) {
            unplace(e);
            e.shapeDirty = true;
            continue;
        }
        if (const int layer = e.chain.front().node->layer(); layer != e.layer) {
            e.layer = layer;
            e.collideRow = layerRows[layer];
            if (e.object) {
                refreshOwnLayers(e);
                dynamics->refreshBroadphaseProxy(e.object.get());
            } else if (e.owner) {
                refreshBodyLayers(*e.owner);
                dynamics->refreshBroadphaseProxy(e.owner->body.get());
            }
        }
        if (chain == Chain::Unchanged || pose == e.pose) continue;
        e.pose = pose;
        if (e.owner && e.object) e.owner->triggersStale = true;  // a trigger moved on its body
        if (e.object && !e.owner) {
            btCollisionObject& o = *e.object;
            btVector3 mn, mx, mn2, mx2;
            o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
            o.setWorldTransform(
                toBt(pose.position + pose.rotation * (e.collider->center() * pose.scale), pose.rotation));
            dynamics->updateSingleAabb(&o);
            gridPlace(o);
            o.getCollisionShape()->getAabb(o.getWorldTransform(), mn2, mx2);
            mergeAabb(mn, mx, mn2, mx2);
            wakeAround(mn, mx);  // sleeping bodies would not notice scenery moving into or away from them
        } else if (e.owner && e.childIndex >= 0 && e.owner->compound) {
            e.owner->compound->updateChildTransform(e.childIndex, childTransform(e, e.owner->com), false);
            if (std::find(reshaped.begin(), reshaped.end(), e.owner) == reshaped.end())
                reshaped.push_back(e.owner);
        } else if (e.owner && e.childIndex >= 0) {
            e.owner->compoundDirty = true;  // a lone shape moved within its body: rebuild around it
            structureDirty = true;
        }
    }
    for (BodyEntry* b : reshaped) {
        b->compound->recalculateLocalAabb();
        dynamics->updateSingleAabb(b->body.get());
        gridPlace(*b->body);
        b->body->activate(true);
    }
}

void PhysicsSystem::Impl::followBody(BodyEntry& b) {
    if (b.triggers.empty()) return;
    const btTransform& t = b.body->getWorldTransform();
    // Most bodies with triggers stand still or were not moved between two calls: their triggers are already
    // where they would be put. Compared bit for bit, so even a zero changing its sign places them again.
    if (!b.triggersStale && std::memcmp(&t, &b.followed, sizeof t) == 0) return;
    b.followed = t;
    b.triggersStale = false;
    const Quat rot = toQuat(t.getRotation());
    const Vec3 nodePos = toVec(t.getOrigin()) - rot * b.com;
    for (ColliderEntry* e : b.triggers) {
        const Vec3 local = e->pose.position + e->pose.rotation * (e->collider->center() * e->pose.scale);
        e->object->setWorldTransform(toBt(nodePos + rot * local, rot * e->pose.rotation));
        dynamics->updateSingleAabb(e->object.get());
        gridPlace(*e->object);
    }
}

void PhysicsSystem::Impl::writeBackBodies() {
    if (orderDirty) {
        writeOrder.clear();
        for (auto& b : bodies) writeOrder.push_back(b.get());
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const BodyEntry* x, const BodyEntry* y) { return x->depth < y->depth; });
        orderDirty = false;
    }
    std::vector<BodyEntry*>& written = writtenScratch;
    written.clear();
    for (BodyEntry* b : writeOrder) {
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        // A body that fell asleep in this step still moved in it.
        b->movedThisStep = b->movedThisStep || body.isActive();
        if (rb.isKinematic() || !b->movedThisStep) continue;
        btTransform t = body.getWorldTransform();
        const RigidbodyConstraints c = rb.constraints();
        const btVector3& before = b->preStepTransform.getOrigin();
        btVector3 origin = t.getOrigin();
        // Solver pushes can still nudge a frozen axis a little; frozen means exactly where it was.
        if (c.has(RigidbodyConstraints::FreezePositionX)) origin.setX(before.x());
        if (c.has(RigidbodyConstraints::FreezePositionY)) origin.setY(before.y());
        if (c.has(RigidbodyConstraints::FreezePositionZ)) origin.setZ(before.z());
        const bool rotationFrozen = c.has(RigidbodyConstraints::FreezeRotation);
        if (rotationFrozen) t.setBasis(b->preStepTransform.getBasis());
        if (origin != t.getOrigin() || rotationFrozen) {
            t.setOrigin(origin);
            body.setWorldTransform(t);
            body.setInterpolationWorldTransform(t);
        }
        Node& n = rb.node();
        // Set through the parent's pose rather than Node::setPosition, which inverts a matrix per call.
        const Pose parent = n.parent() ? worldPose(*n.parent()) : Pose{};
        const Quat toLocal = glm::conjugate(parent.rotation);
        const Vec3 inv(parent.scale.x != 0 ? 1 / parent.scale.x : 0,
                       parent.scale.y != 0 ? 1 / parent.scale.y : 0,
                       parent.scale.z != 0 ? 1 / parent.scale.z : 0);
        if (rotationFrozen) {
            // The node keeps its exact rotation (game code compares Euler angles such as y = 180).
            n.setLocalPosition(toLocal * (toVec(origin) - b->current.rotation * b->com - parent.position) *
                               inv);
        } else {
            const Quat q = toQuat(t.getRotation());
            n.setLocalPosition(toLocal * (toVec(origin) - q * b->com - parent.position) * inv);
            n.setLocalRotation(toLocal * q);
        }
        written.push_back(b);
    }
    for (BodyEntry* b : written) b->nodePose = worldPose(b->rb->node());
}

Vec3 PhysicsSystem::Impl::pushOutOfScenery(BodyEntry& b, const Vec3& move) {
    // The solver alone removes a fifth of a penetration per step, so a character walked into a wall by its
    // transform would stand a good part of its width inside it. Only contacts facing the move count (the
    // floor it walks on is left to the solver), and the push never exceeds the move itself. A long jump of
    // position is a teleport, not a step: where it lands is not judged by the way it came.
    constexpr float kLongestStep = 0.5f;
    const float length = glm::length(move);
    if (!(length > 1e-5f) || length > kLongestStep || !b.info.dynamic) return Vec3(0.0f);
    const Vec3 dir = move / length;
    struct Deepest : btCollisionWorld::ContactResultCallback {
        Deepest(const BodyEntry& e, const Vec3& d) : entry(e), dir(d) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const PhysObject* other = objectInfo(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return other && other->kind == PhysObject::Kind::Static && pairAllowed(entry.info, *other);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            const float depth = -cp.getDistance();
            if (!(depth > 0)) return 0;
            // The normal on the second object points towards the first.
            const bool bodyFirst = w0->getCollisionObject() == entry.body.get();
            const Vec3 out = toVec(cp.m_normalWorldOnB) * (bodyFirst ? 1.0f : -1.0f);
            const float against = -glm::dot(out, dir);
            if (against < 0.5f) return 0;
            // How far back along the move this contact needs the body to go.
            const float back = depth / against;
            if (back > deepest) deepest = back;
            return 0;
        }
        const BodyEntry& entry;
        Vec3 dir;
        float deepest = 0;
    };
    Vec3 pushed(0.0f);
    btRigidBody& body = *b.body;
    for (int pass = 0; pass < 3; ++pass) {
        Deepest cb(b, dir);
        dynamics->contactTest(&body, cb);
        const float back = std::min(cb.deepest, length - glm::dot(-pushed, dir));
        if (!(back > 1e-4f)) break;
        const Vec3 step = -dir * back;
        pushed += step;
        btTransform t = body.getCenterOfMassTransform();
        t.setOrigin(t.getOrigin() + toBt(step));
        body.setCenterOfMassTransform(t);
        body.setInterpolationWorldTransform(t);
    }
    return pushed;
}

void PhysicsSystem::Impl::step(float dt) {
    refreshLayerRows();
    syncBodiesFromNodes();
    syncCollidersFromNodes();
    flush();
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        btRigidBody& body = *b.body;
        if (b.current != b.nodePose) {
            // Moved by game code: teleport, keeping the velocity.
            // Bodies resting on an awake dynamic body share its island and wake with it; only a sleeping or
            // kinematic body can leave sleepers hanging in the air.
            const bool wakeNeighbours = !body.isActive() || !b.info.dynamic;
            btVector3 mn, mx;
            if (wakeNeighbours) body.getAabb(mn, mx);
            const btTransform t = toBt(b.current.position + b.current.rotation * b.com, b.current.rotation);
            body.setCenterOfMassTransform(t);
            body.setInterpolationWorldTransform(t);  // a kinematic body gets no velocity from a teleport
            b.current.position += pushOutOfScenery(b, b.current.position - b.nodePose.position);
            body.activate(true);
            if (wakeNeighbours) wakeAround(mn, mx);
            gridPlace(body);
            b.nodePose = b.current;
        }
        b.movedThisStep = body.isActive();
        b.preStepVelocity = toVec(body.getLinearVelocity());
        b.preStepTransform = body.getWorldTransform();
        followBody(b);
    }
    dynamics->stepSimulation(dt, 0, dt);
    // Objects that stop moving migrate into the broadphase's tree of still objects one by one, which leaves
    // it badly balanced for the pair search and overlap tests; rebuild it when it has changed much (after a
    // scene load, chiefly).
    const int still = broadphase->m_sets[1].m_leaves;
    if (std::abs(still - optimizedStillLeaves) > std::max(16, optimizedStillLeaves / 8)) {
        broadphase->m_sets[1].optimizeTopDown(16);
        optimizedStillLeaves = still;
    }
    writeBackBodies();
    for (auto& b : bodies) {
        if (b->movedThisStep && b->info.dynamic) gridPlace(*b->body);
        followBody(*b);
    }
    // What this step's fixedUpdate spawned starts before its first contact reaches it.
    world.startPending();
    contacts.update(*dispatcher);
}

}  // namespace gloam

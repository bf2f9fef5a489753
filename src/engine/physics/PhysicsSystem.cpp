/*
 * Keeps a Bullet world in step with the colliders and rigid bodies of a node tree. Adding or
 * changing a collider raises structureDirty, and flush later places the unplaced colliders and
 * then rebuilds the bodies they joined or left. A solid collider below a rigid body becomes part
 * of that body's shape, while triggers and bodiless colliders get a collision object of their own.
 * Bullet's user pointers lead back to PhysObject records, which the pair filters read for layers
 * and kind. Bullet and the ray grid hold raw pointers into the entries, so removal detaches first
 * and frees last.
 */
#include "engine/physics/PhysicsSystem.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

using namespace physics_detail;

namespace physics_detail {

// Both sides must accept each other's layers, and a body never meets its own triggers. A kinematic
// body against scenery is refused by the last line, since neither is dynamic, but the same body
// against a scenery trigger passes.
bool pairAllowed(const PhysObject& a, const PhysObject& b) {
    if (a.body && a.body == b.body) return false;
    // Two objects without a body are both scenery or fixed triggers, so a fixed trigger does not
    // report scenery standing in it.
    if (!a.body && !b.body) return false;
    if (!(a.collideMask & b.layerBits) || !(b.collideMask & a.layerBits)) return false;
    if (a.kind == PhysObject::Kind::Trigger || b.kind == PhysObject::Kind::Trigger) return true;
    return a.dynamic || b.dynamic;
}

// Maps a Bullet contact back to a collider. The child number works as an index because rebuildBody
// adds compound children in the order of solids; a negative or too large number falls back to the
// first solid, and a body without solids gives null.
ColliderEntry* colliderOf(const btCollisionObject* o, int child) {
    const PhysObject* info = objectInfo(o);
    if (!info) return nullptr;
    if (info->kind != PhysObject::Kind::Body) return info->collider;
    const BodyEntry& b = *info->body;
    if (child >= 0 && child < static_cast<int>(b.solids.size())) return b.solids[child];
    return b.solids.empty() ? nullptr : b.solids.front();
}

}  // namespace physics_detail

namespace {

// The layer test for the parts of a body, which share one broadphase entry.
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    // buildShape stores the entry in each collider's shape; a shape without one is let through.
    const auto* e0 = static_cast<const ColliderEntry*>(s0->getUserPointer());
    const auto* e1 = static_cast<const ColliderEntry*>(s1->getUserPointer());
    if (!e0 || !e1) return true;
    return (e0->collideRow >> e1->layer) & 1u;
}

class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysObject* a = objectInfo(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysObject* b = objectInfo(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && pairAllowed(*a, *b);
    }
};

// Pairs are filtered once when they appear; a body switching to kinematic can make an existing pair
// pointless, so the rule is checked again before each narrow-phase test and the pair's contacts dropped.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* oa = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* ob = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Two sleepers keep their contacts untouched (Bullet would skip them too); a rule change on either side
    // refreshes its broadphase entry, which drops the pair anyway.
    if (!oa->isActive() && !ob->isActive()) return;
    const PhysObject* a = objectInfo(oa);
    const PhysObject* b = objectInfo(ob);
    if (!a || !b || !pairAllowed(*a, *b)) {
        if (pair.m_algorithm) {
            // The algorithm lives in memory owned by the dispatcher, so it is destroyed by hand
            // and its block handed back. Clearing the pointer lets Bullet create a new one if the
            // pair becomes allowed again.
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Removes in constant time by moving the last entry into the gap, so list order is not kept.
// Removing index 0 of three entries puts entry 2 at index 0 and corrects its index. The item is
// destroyed here, so callers must not touch it afterwards.
template <class T>
void swapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
    // Copied first, because the move below already destroys the item that holds it.
    const size_t i = item.index;
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

// Shapes are built with positive scale, so mirroring a node does not by itself force a rebuild;
// the sign still counts where the collider's centre is placed.
Vec3 absScale(const Vec3& s) {
    return glm::abs(s);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

PhysicsSystem::Impl::Impl(World& w) : world(w) {
    // Bullet's default pools (4096 contact manifolds and 4096 pair algorithms, about 4.4 MB, every page
    // touched when the free lists are built) are sized for scenes far busier than ours; past a pool's end
    // Bullet allocates each further one on its own, so a busier moment still works.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    dispatcher->setNearCallback(&nearCallback);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         config.get());
    // Installed before any object is added, so the first overlaps already go through the layer
    // rules.
    filter = std::make_unique<PairFilter>();
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
    dynamics->setGravity(toBt(gravity));
    // Static scenery sleeps, so only moving objects need their bounds refreshed each step.
    dynamics->setForceUpdateAllAabbs(false);
    // Resting bodies fall asleep after 0.4 s instead of Bullet's 2 s (a process-wide Bullet setting).
    gDeactivationTime = 0.4f;
    // These two callbacks are Bullet globals, shared by all physics worlds in the process. They
    // cover compound against single shape and compound against compound.
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
    refreshLayerRows();
}

// Objects leave the Bullet world while it still exists, and the components' back pointers are
// cleared so that one outliving this system no longer refers to it.
PhysicsSystem::Impl::~Impl() {
    for (auto& e : colliders) {
        if (e->object) dynamics->removeCollisionObject(e->object.get());
        e->collider->system_ = nullptr;
        e->collider->entry_ = nullptr;
    }
    for (auto& b : bodies) {
        dynamics->removeRigidBody(b->body.get());
        b->rb->system_ = nullptr;
        b->rb->entry_ = nullptr;
    }
    contacts.clear();
    dynamics.reset();  // before the shapes and objects it points to
    colliders.clear();
    bodies.clear();
}

// Copies the layer matrix and pushes a change into every entry. Colliders come first because the
// masks of bodies are built from the collideRow of their solids.
void PhysicsSystem::Impl::refreshLayerRows() {
    // Checked every step: game code may change the matrix at any time.
    const std::array<uint32_t, 32>& rows = world.layers().collisionRows();
    if (rows == layerRows) return;
    layerRows = rows;
    for (auto& e : colliders) {
        e->collideRow = layerRows[e->layer];
        if (e->object) {
            refreshOwnLayers(*e);
            // The filter runs only when a pair appears, so the broadphase entry is renewed to have
            // standing overlaps judged by the new masks.
            dynamics->refreshBroadphaseProxy(e->object.get());
        }
    }
    for (auto& b : bodies) {
        refreshBodyLayers(*b);
        dynamics->refreshBroadphaseProxy(b->body.get());
    }
}

void PhysicsSystem::Impl::refreshOwnLayers(ColliderEntry& e) {
    e.info.layerBits = 1u << e.layer;
    e.info.collideMask = e.collideRow;
}

// Joins the layers and rows of all solids. A body without solids ends with both masks zero, which
// makes pairAllowed refuse every pair it is in.
void PhysicsSystem::Impl::refreshBodyLayers(BodyEntry& b) {
    b.info.layerBits = 0;
    b.info.collideMask = 0;
    for (ColliderEntry* e : b.solids) {
        b.info.layerBits |= 1u << e->layer;
        b.info.collideMask |= e->collideRow;
    }
}

// Replacing e.shape frees the old one, so no collision object or compound may still use it;
// unplace sees to that before a collider is placed again.
void PhysicsSystem::Impl::buildShape(ColliderEntry& e, const Vec3& scale) {
    auto shape = e.collider->createShape(scale);
    shape->setUserPointer(&e);
    e.shape = std::move(shape);
    e.builtScale = scale;
    e.shapeDirty = false;
}

// Finds the nearest registered body at or above the collider's node and decides what the collider
// becomes: part of that body, a trigger riding it, or scenery. With an owner, e.pose is relative
// to the body; without one it is a world pose.
void PhysicsSystem::Impl::place(ColliderEntry& e) {
    Collider& c = *e.collider;
    Node& n = c.node();
    e.chain.clear();
    e.chainComposed = SIZE_MAX;  // nothing composed yet: the first walk computes the pose
    BodyEntry* owner = nullptr;
    for (const Node* a = &n; a; a = a->parent()) {
        e.chain.push_back({a, Pose{}});
        // A Rigidbody without an entry is not simulated, so the walk goes on to the next one above
        // it.
        if (auto* rb = a->getComponent<Rigidbody>(); rb && rb->entry_) {
            owner = rb->entry_;
            // Refreshed now because createOwnObject positions a riding trigger from it.
            owner->current = worldPose(rb->node());
            break;
        }
    }
    e.owner = owner;
    e.layer = n.layer();
    e.collideRow = layerRows[e.layer];
    Pose pose;
    walkChain(e, pose);
    e.pose = pose;
    if (!e.shape || e.shapeDirty || absScale(pose.scale) != e.builtScale) buildShape(e, absScale(pose.scale));
    if (owner && !c.isTrigger()) {
        owner->solids.push_back(&e);
        // The solid only joins the list here; flush rebuilds the body after all colliders are
        // placed, so several new parts cost one rebuild.
        owner->compoundDirty = true;
    } else {
        if (owner) {
            owner->triggers.push_back(&e);
            owner->triggersStale = true;
        }
        createOwnObject(e);
    }
    e.placed = true;
}

// Gives a trigger or a piece of scenery its own Bullet object. The info record and its masks must
// be complete before addCollisionObject, which may run the pair filter at once.
void PhysicsSystem::Impl::createOwnObject(ColliderEntry& e) {
    const bool trigger = e.collider->isTrigger();
    e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    e.info.kind = trigger ? PhysObject::Kind::Trigger : PhysObject::Kind::Static;
    e.info.body = e.owner;
    e.info.collider = &e;
    refreshOwnLayers(e);
    o.setUserPointer(&e.info);
    int flags = 0;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger with an owner moves along with it and is therefore kinematic; everything else made
    // here stays put as static.
    flags |= e.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // The signed scale is used, so a mirrored node mirrors the offset: centre x = 1 with scale x =
    // -2 gives -2, while the shape itself is built with 2.
    const Vec3 centre = e.collider->center() * e.pose.scale;
    if (e.owner) {
        const Pose& bp = e.owner->current;
        const Vec3 pos = bp.position + bp.rotation * (e.pose.position + e.pose.rotation * centre);
        o.setWorldTransform(toBt(pos, bp.rotation * e.pose.rotation));
    } else {
        o.setWorldTransform(toBt(e.pose.position + e.pose.rotation * centre, e.pose.rotation));
    }
    dynamics->addCollisionObject(&o);
    gridPlace(o);
    // Scenery sleeps (never woken by contacts) so resting bodies cost nothing; riding triggers stay awake.
    o.forceActivationState(e.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // New scenery may appear inside or beside a sleeping body, which would not notice it without
    // being woken.
    if (!e.owner) {
        btVector3 mn, mx;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
        wakeAround(mn, mx);
    }
}

// Takes a collider out of the simulation but keeps its entry, so the next flush places it afresh.
// A second call does nothing.
void PhysicsSystem::Impl::unplace(ColliderEntry& e) {
    if (!e.placed) return;
    if (e.object) {
        // Bullet and the ray grid both point to the object, so it leaves them before it is freed.
        dynamics->removeCollisionObject(e.object.get());
        rayGrid.remove(e.info.grid);
        e.object.reset();
    }
    if (BodyEntry* b = e.owner) {
        if (auto it = std::find(b->solids.begin(), b->solids.end(), &e); it != b->solids.end()) {
            // The compound must not keep the shape, which may be deleted before the body is rebuilt.
            if (btBroadphaseProxy* proxy = b->body->getBroadphaseHandle())
                broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
            // A compound loses only this child. A single solid was the body's shape itself, so the
            // empty shape takes over until the rebuild.
            if (b->compound)
                b->compound->removeChildShape(e.shape.get());
            else
                b->body->setCollisionShape(&emptyShape);
            b->solids.erase(it);
            b->compoundDirty = true;
        }
        std::erase(b->triggers, &e);
        e.owner = nullptr;
    }
    e.childIndex = -1;
    e.placed = false;
    structureDirty = true;
}

// Assembles the shape of a body from its solids, moves the centre of mass to match and renews
// everything derived from them. Since Bullet's body origin is the centre of mass, child poses are
// stored relative to it.
void PhysicsSystem::Impl::rebuildBody(BodyEntry& b) {
    b.compoundDirty = false;
    btRigidBody& body = *b.body;
    std::unique_ptr<btCompoundShape> compound;
    Vec3 com(0.0f);
    btCollisionShape* shape = &emptyShape;
    // One unrotated solid serves as the body's shape directly. A tilted one needs a compound,
    // because the body's own rotation must stay that of its node.
    if (b.solids.size() == 1 && b.solids[0]->pose.rotation == Quat(1, 0, 0, 0)) {
        ColliderEntry& e = *b.solids[0];
        com = e.pose.position + e.collider->center() * e.pose.scale;
        e.childIndex = 0;
        shape = e.shape.get();
    } else if (!b.solids.empty()) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        std::vector<Vec3> centres;
        float total = 0;
        for (ColliderEntry* e : b.solids) {
            const Vec3 c = e->pose.position + e->pose.rotation * (e->collider->center() * e->pose.scale);
            float v = e->collider->volume(e->builtScale);
            // Written as a negated test so that NaN is caught too. It also keeps total above zero
            // for the division below.
            if (!(v > 1e-9f)) v = 1e-9f;  // flat or broken shapes still count a little
            centres.push_back(c);
            com += c * v;
            total += v;
        }
        // The centre of mass is the volume-weighted mean. Volumes 1 and 3 at x = 0 and x = 4 give
        // 12 / 4 = 3, so the parts sit at -3 and 1 from it.
        com /= total;
        for (size_t i = 0; i < b.solids.size(); ++i) {
            compound->addChildShape(toBt(centres[i] - com, b.solids[i]->pose.rotation),
                                    b.solids[i]->shape.get());
            b.solids[i]->childIndex = static_cast<int>(i);
        }
        shape = compound.get();
    }
    // The node stays where it is while the centre of mass moves within it.
    btTransform t = body.getWorldTransform();
    const Quat rot = toQuat(t.getRotation());
    // Uses the old b.com, so it must run before the new one is stored. With no rotation, an origin
    // at x = 10 and com going from 0 to 3, the node stays at 10 and the origin becomes 13.
    const Vec3 nodePos = toVec(t.getOrigin()) - rot * b.com;
    b.com = com;
    b.triggersStale = true;  // they are placed from the node's origin, which com leads to
    t.setOrigin(toBt(nodePos + rot * com));

    if (btBroadphaseProxy* proxy = body.getBroadphaseHandle())
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
    // The body switches shape before b.compound is replaced, because that assignment deletes the
    // old compound.
    body.setCollisionShape(shape);
    b.compound = std::move(compound);
    body.setCenterOfMassTransform(t);
    refreshBodyLayers(b);
    // Runs after the shape and compound are in place, as the inertia is computed from them.
    applySettings(b);
    // A new proxy re-tests overlaps that the filter refused while the body had no solid part.
    dynamics->refreshBroadphaseProxy(&body);
    body.activate(true);
    gridPlace(body);
}

// Copies the component's settings into the Bullet body and can be repeated at any time. It is also
// the place where a body turns kinematic or dynamic.
void PhysicsSystem::Impl::applySettings(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const RigidbodyConstraints c = rb.constraints();
    // A factor of 0 on an axis cancels forces and impulses along it, which is how a frozen axis is
    // held.
    body.setLinearFactor(btVector3(c.has(RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                   c.has(RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                   c.has(RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(c.has(RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                    c.has(RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                    c.has(RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    // Bullet keeps (1 - damping)^dt of the velocity, so this form yields exp(-drag * dt). Drag 1
    // gives a damping of about 0.632, leaving about 37 % of the speed after one second whatever
    // the step length.
    body.setDamping(1.0f - std::exp(-rb.drag()), 1.0f - std::exp(-rb.angularDrag()));
    const float mass = rb.mass();
    btVector3 inertia;
    if (b.compound) {
        b.compound->calculateLocalInertia(mass, inertia);
    } else if (!b.solids.empty() && b.body->getCollisionShape() == b.solids[0]->shape.get()) {
        b.solids[0]->shape->calculateLocalInertia(mass, inertia);
    } else {
        inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 0.5 m ball
    }
    b.info.dynamic = !rb.isKinematic();
    if (rb.isKinematic()) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass zero means infinite mass to the solver, so contacts cannot push a kinematic body.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(mass, inertia);
        // Bullet's ordinary state change leaves DISABLE_DEACTIVATION alone, so it has to be
        // forced; otherwise a formerly kinematic body could never fall asleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.updateInertiaTensor();
    // Set after the mass, because Bullet turns the acceleration into a force using the current
    // mass.
    body.setGravity(rb.useGravity() && !rb.isKinematic() ? toBt(gravity) : btVector3(0, 0, 0));
}

// Unplacing must come first, while the entry is alive; swapRemove then frees it and e is gone.
void PhysicsSystem::Impl::removeColliderEntry(ColliderEntry& e) {
    unplace(e);
    e.collider->system_ = nullptr;
    e.collider->entry_ = nullptr;
    swapRemove(colliders, e);
}

// Brings the Bullet world up to date with pending changes and returns at once when there are none.
// All colliders are placed before any body is rebuilt, so each rebuild sees its complete list of
// solids.
void PhysicsSystem::Impl::flush() {
    if (!structureDirty) return;
    structureDirty = false;
    for (size_t i = 0; i < colliders.size(); ++i)
        if (!colliders[i]->placed) place(*colliders[i]);
    for (auto& b : bodies)
        if (b->compoundDirty) rebuildBody(*b);
}

// Wakes sleeping bodies whose broadphase bounds overlap the box. Scenery is asleep on purpose and
// is left so.
void PhysicsSystem::Impl::wakeAround(const btVector3& aabbMin, const btVector3& aabbMax) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            const PhysObject* info = objectInfo(o);
            if (info && info->kind == PhysObject::Kind::Body && o->getActivationState() == ISLAND_SLEEPING)
                o->activate(true);
            // True continues the search; false would stop it at the first object.
            return true;
        }
    } waker;
    broadphase->aabbTest(aabbMin, aabbMax, waker);
}

// Files the object in the ray grid under its exact current bounds. It must be called again
// whenever the shape or transform changes.
void PhysicsSystem::Impl::gridPlace(btCollisionObject& o) {
    btVector3 mn, mx;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
    rayGrid.place(objectInfo(&o)->grid, &o, mn, mx);
}

// ---------------------------------------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

// Defined here because destroying impl_ needs the complete Impl type.
PhysicsSystem::~PhysicsSystem() = default;

// Returns nothing on success and a message on bad data, in which case gravity is unchanged. A
// missing key counts as success.
std::optional<std::string> PhysicsSystem::configure(const nlohmann::json& settings) {
    auto it = settings.find("gravity");
    if (it == settings.end()) return std::nullopt;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number())
        return "\"gravity\" must be a list of three numbers (m/s^2), got " + it->dump();
    const Vec3 g((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    // A JSON number such as 1e39 is valid but exceeds the float range, which ends near 3.4e38.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z))
        return "\"gravity\" must be finite, got " + it->dump();
    setGravity(g);
    return std::nullopt;
}

Vec3 PhysicsSystem::gravity() const {
    return impl_->gravity;
}

void PhysicsSystem::setGravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->dynamics->setGravity(toBt(g));
    for (auto& b : impl_->bodies) {
        // Bodies opt out of world gravity in addBody, so the call above does not reach them and
        // each one is set here.
        if (b->rb->useGravity() && !b->rb->isKinematic()) b->body->setGravity(toBt(g));
        // A sleeping body would otherwise keep hanging or resting under the old gravity.
        b->body->activate(true);
    }
}

size_t PhysicsSystem::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsSystem::colliderCount() const {
    return impl_->colliders.size();
}
size_t PhysicsSystem::contactPairCount() const {
    return impl_->contacts.pairCount();
}

// Only registers the collider; its shape and Bullet object are made by the next flush. Adding one
// that already has an entry is ignored.
void PhysicsSystem::addCollider(Collider& c) {
    if (c.entry_) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->serial = impl_->nextSerial++;
    // Must equal the position push_back is about to give it, as swapRemove relies on it.
    e->index = impl_->colliders.size();
    c.entry_ = e.get();
    c.system_ = this;
    impl_->colliders.push_back(std::move(e));
    impl_->structureDirty = true;
}

void PhysicsSystem::removeCollider(Collider& c) {
    if (c.entry_ && c.system_ == this) impl_->removeColliderEntry(*c.entry_);
}

void PhysicsSystem::colliderChanged(Collider& c, bool placement) {
    ColliderEntry* e = c.entry_;
    if (!e) return;
    impl_->unplace(*e);
    e->shapeDirty = true;
    if (placement) e->serial = impl_->nextSerial++;  // a trigger switch ends old contacts without events
    // Needed although unplace raises it too, because unplace returns early for a collider that was
    // not placed.
    impl_->structureDirty = true;
}

// Creates the Bullet body at once with an empty shape; its colliders are attached by the next
// flush. A body that already has an entry is ignored.
void PhysicsSystem::addBody(Rigidbody& rb) {
    if (rb.entry_) return;
    Impl& m = *impl_;
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& b = *owned;
    b.rb = &rb;
    b.index = m.bodies.size();
    b.current = b.nodePose = worldPose(rb.node());
    const float mass = rb.mass();
    // The starting inertia is that of a solid ball of radius 0.5: 0.4 * 0.5 * 0.5 = 0.1 per unit
    // of mass.
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, &m.emptyShape,
                                                btVector3(0.1f, 0.1f, 0.1f) * mass);
    ci.m_startWorldTransform = toBt(b.current.position, b.current.rotation);
    b.body = std::make_unique<btRigidBody>(ci);
    b.info.kind = PhysObject::Kind::Body;
    b.info.body = &b;
    b.body->setUserPointer(&b.info);
    // Gravity is then set per body, which lets useGravity switch it off for one body alone.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet's default thresholds (0.8 m/s) would put a slowly sliding crate to sleep.
    b.body->setSleepingThresholds(0.1f, 0.1f);
    rb.entry_ = &b;
    rb.system_ = this;
    m.bodies.push_back(std::move(owned));
    // Added while dynamic: Bullet keeps bodies added with zero mass out of its list of moving bodies.
    m.dynamics->addRigidBody(b.body.get());
    m.gridPlace(*b.body);
    m.applySettings(b);
    if (!rb.isKinematic()) {
        // Velocities set before the body existed take effect now, without the parts along frozen
        // axes. A kinematic body discards them.
        b.body->setLinearVelocity(toBt(rb.pendingVelocity_) * b.body->getLinearFactor());
        b.body->setAngularVelocity(toBt(rb.pendingAngular_) * b.body->getAngularFactor());
    }
    rb.pendingVelocity_ = rb.pendingAngular_ = Vec3(0.0f);
    // Colliders below that were scenery (or parts of an outer body) now belong to this body.
    for (Collider* c : rb.node().getComponentsInChildren<Collider>())
        if (c->entry_ && c->system_ == this) m.unplace(*c->entry_);
    b.compoundDirty = true;
    m.structureDirty = true;
    m.orderDirty = true;
}

void PhysicsSystem::removeBody(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b || rb.system_ != this) return;
    Impl& m = *impl_;
    // Loops over copies, because unplace erases from the very lists being walked. The colliders
    // stay registered and become scenery, or parts of an outer body, at the next flush.
    for (ColliderEntry* e : std::vector<ColliderEntry*>(b->solids)) m.unplace(*e);
    for (ColliderEntry* e : std::vector<ColliderEntry*>(b->triggers)) m.unplace(*e);
    btVector3 mn, mx;
    b->body->getAabb(mn, mx);
    m.dynamics->removeRigidBody(b->body.get());
    m.rayGrid.remove(b->info.grid);
    m.wakeAround(mn, mx);
    rb.entry_ = nullptr;
    rb.system_ = nullptr;
    std::erase(m.writeOrder, b);
    // Frees the entry and its Bullet body, so it follows every step that still reads b.
    swapRemove(m.bodies, *b);
    m.structureDirty = true;
}

void PhysicsSystem::bodySettingsChanged(Rigidbody& rb, bool kinematicSwitched) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    impl_->applySettings(*b);
    if (kinematicSwitched) {
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet derives a kinematic body's velocity from the change since this transform;
        // aligning it avoids a false speed in the first step after the switch.
        b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
        // Overlaps the filter refused (kinematic against scenery) may matter now, and the reverse.
        impl_->dynamics->refreshBroadphaseProxy(b->body.get());
    }
}

void PhysicsSystem::flush() {
    impl_->flush();
}

void PhysicsSystem::fixedStep(World&, float dt) {
    impl_->step(dt);
}

void PhysicsSystem::sceneUnloading(World&) {
    impl_->contacts.clear();
}

}  // namespace gloam

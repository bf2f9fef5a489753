#pragma once
// The inside of PhysicsSystem: the Bullet world and the records of every simulated collider and body.
#include <array>
#include <memory>
#include <vector>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace gloam {

class World;

namespace physics_detail {

inline PhysObject* objectInfo(const btCollisionObject* o) {
    return o ? static_cast<PhysObject*>(o->getUserPointer()) : nullptr;
}

// Whether two collision objects may touch at all: one side needs a body, parts of one body never touch each
// other, the layers must collide, and two solids need at least one dynamic body between them (kinematic and
// static solids pass through each other, as nothing could respond).
bool pairAllowed(const PhysObject& a, const PhysObject& b);

// The collider of an object that a contact point or ray hit refers to; child is the compound child index.
ColliderEntry* colliderOf(const btCollisionObject* o, int child);

}  // namespace physics_detail

struct PhysicsSystem::Impl {
    explicit Impl(World& w);
    ~Impl();

    // Registration and placement (PhysicsSystem.cpp).
    void place(physics_detail::ColliderEntry& e);
    void unplace(physics_detail::ColliderEntry& e);
    void rebuildBody(physics_detail::BodyEntry& b);
    void createOwnObject(physics_detail::ColliderEntry& e);
    void buildShape(physics_detail::ColliderEntry& e, const Vec3& scale);
    void applyKinematic(physics_detail::BodyEntry& b);
    void applySettings(physics_detail::BodyEntry& b);
    void refreshLayerRows();
    void refreshBodyLayers(physics_detail::BodyEntry& b);
    void refreshOwnLayers(physics_detail::ColliderEntry& e);
    void removeColliderEntry(physics_detail::ColliderEntry& e);
    void flush();
    void wakeAround(const btVector3& aabbMin, const btVector3& aabbMax);
    // A dynamic body that game code moved into static scenery, pushed back out against the move; returns the
    // push applied.
    Vec3 pushOutOfScenery(physics_detail::BodyEntry& b, const Vec3& move);
    // Files the object's current bounds in the ray grid.
    void gridPlace(btCollisionObject& o);

    // The step (PhysicsStep.cpp).
    void step(float dt);
    void syncBodiesFromNodes();
    void syncCollidersFromNodes();
    void writeBackBodies();
    void followBody(physics_detail::BodyEntry& b);
    // Walks e's chain; when it changed, fills pose (world, or relative to the owner's node, with world
    // scale).
    enum class Chain { Broken, Unchanged, Changed };
    Chain walkChain(physics_detail::ColliderEntry& e, physics_detail::Pose& pose) const;

    World& world;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btEmptyShape emptyShape;  // the shape of bodies without solid colliders

    std::vector<std::unique_ptr<physics_detail::ColliderEntry>> colliders;
    std::vector<std::unique_ptr<physics_detail::BodyEntry>> bodies;
    std::vector<physics_detail::BodyEntry*> writeOrder;      // bodies, parents before children
    std::vector<physics_detail::BodyEntry*> writtenScratch;  // the bodies one step wrote back (reused)
    bool structureDirty = false;  // some collider unplaced or some body's compound out of date
    bool orderDirty = true;
    int optimizedStillLeaves = 0;          // size of the broadphase's still tree when it was last rebuilt
    std::array<uint32_t, 32> layerRows{};  // per layer, the layers it collides with
    uint64_t nextSerial = 1;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    physics_detail::ContactTracker contacts;
    physics_detail::RayGrid rayGrid;
};

}  // namespace gloam

/*
 * Tests what raycasts and sphere overlaps find, and how colliders, bodies and gravity may change
 * at run time. Queries go through the Physics functions, which take the world, or straight to the
 * PhysicsSystem. A hit tells apart the collider that was struck, the rigid body it belongs to and
 * the node that stands for them, which is the body's node where there is one. Queries work right
 * after loading and right after a collider's setters, while destroyed objects and a changed node
 * scale are given a step first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace gloam;
using namespace gloam::test;

namespace {

// Along +z from the origin: a wall on "Water" at z = 2, a trigger at z = 4, an "Ignore Raycast" box at z = 6,
// and a body whose collider sits on a child node at z = 8.
const char* kRange = R"([
  {"name": "Wall", "layer": "Water", "position": [0, 0, 2], "components": [{"type": "BoxCollider"}]},
  {"name": "Zone", "position": [0, 0, 4], "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Shy", "layer": "Ignore Raycast", "position": [0, 0, 6], "components": [{"type": "BoxCollider"}]},
  {"name": "Crate", "position": [0, 0, 8], "tag": "Moveable",
   "components": [{"type": "Rigidbody", "isKinematic": true}],
   "children": [{"name": "Shell", "tag": "Shell", "components": [{"type": "BoxCollider"}]}]}])";

}  // namespace

TEST(PhysicsQueries, RaycastHonoursMasksTriggersAndReportsTheBodysNode) {
    PhysicsWorld w(kRange);
    World& world = w.world();
    const Vec3 o(0.0f), fwd(0, 0, 1);
    struct Case {
        std::optional<LayerMask> mask;
        QueryTriggers triggers;
        const char* expectNode;  // null: no hit
        float distance;
    };
    const LayerMask water = world.layers().mask({"Water"});
    // Takes "Water" out of the default mask, which already leaves out "Ignore Raycast". Wall
    // becomes invisible to the ray and Shy stays so.
    const LayerMask noWater{world.layers().defaultRaycastMask().bits & ~water.bits};
    // A unit box at z = n is met at n - 0.5, hence 1.5, 3.5, 5.5 and 7.5. A null mask stands for
    // the default one. ~water switches on all other layers, "Ignore Raycast" included, which is
    // how Shy is found. The empty mask finds nothing, even with triggers asked for.
    const Case cases[] = {
        {std::nullopt, QueryTriggers::Ignore, "/Wall", 1.5f},
        {noWater, QueryTriggers::Ignore, "/Crate", 7.5f},  // skips the trigger and "Ignore Raycast"
        {noWater, QueryTriggers::Collide, "/Zone", 3.5f},
        {~water, QueryTriggers::Ignore, "/Shy", 5.5f},
        {LayerMask{0}, QueryTriggers::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        auto hit = Physics::raycast(world, o, fwd, Physics::kInfinity, c.mask, c.triggers);
        if (!c.expectNode) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit) << c.expectNode;
        EXPECT_EQ(hit->node.get(), w.find(c.expectNode));
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.expectNode;
        // The ray starts at the origin and runs along z, so the hit's z equals its distance.
        EXPECT_NEAR(hit->point.z, c.distance, 1e-4f);
        EXPECT_EQ(hit->normal, Vec3(0, 0, -1));
    }
    // With the trigger argument left out, Zone is passed over just as with Ignore.
    auto crate = Physics::raycast(world, o, fwd, 100, noWater);
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->collider->node().tag(), "Shell") << "the collider hit is the child's";
    EXPECT_EQ(crate->rigidbody.get(), &w.get<Rigidbody>("/Crate"));
    EXPECT_FALSE(Physics::raycast(world, o, fwd, 1.4f)) << "too short to reach the wall";
    // The ray starts at Wall's centre and ends at z = 3, short of Zone at 3.5, so Wall is all it
    // could have met.
    EXPECT_FALSE(Physics::raycast(world, Vec3(0, 0, 2), fwd, 1.0f)) << "starting inside: not a hit";
    EXPECT_FALSE(Physics::raycast(world, o, Vec3(0.0f), 10)) << "no direction, no hit";

    auto all = Physics::raycastAll(world, o, fwd, 100, LayerMask::everything(), QueryTriggers::Collide);
    std::vector<std::string> names;
    for (auto& h : all) names.push_back(h.collider->node().name());
    // The order is part of the check: hits come nearest first. The last name is Shell and not
    // Crate because these are the colliders' own nodes.
    EXPECT_EQ(names, (std::vector<std::string>{"Wall", "Zone", "Shy", "Shell"}));
}

TEST(PhysicsQueries, HitRecordsReadEmptyOnceTheirObjectsAreGone) {
    PhysicsWorld w(kRange);
    auto hit = w.physics().raycast(Vec3(0.0f), Vec3(0, 0, 1), 100);
    ASSERT_TRUE(hit);
    w->destroy(w.find("/Wall"));
    // The hit is kept across the destroy and a step; its references have to turn empty by
    // themselves.
    w.steps(1);
    EXPECT_FALSE(hit->collider);
    EXPECT_FALSE(hit->node);
    auto next = w.physics().raycast(Vec3(0.0f), Vec3(0, 0, 1), 100);
    ASSERT_TRUE(next);
    // With Wall gone the same ray goes on through the trigger and past the "Ignore Raycast" box to
    // the crate.
    EXPECT_EQ(next->node.get(), w.find("/Crate"));
}

TEST(PhysicsQueries, OverlapSphereFindsTouchingCollidersOnce) {
    PhysicsWorld w(kRange);
    auto names = [&](Vec3 at, float r, std::optional<LayerMask> mask, QueryTriggers t) {
        std::vector<std::string> out;
        for (Collider* c : w.physics().overlapSphere(at, r, mask, t)) out.push_back(c->node().name());
        // Sorted because only the set of names matters here; the order of the results has a test
        // of its own further down.
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    // The sphere reaches from z = 2.4 to 3.6, just past Wall's back at 2.5 and Zone's front at
    // 3.5, so only the trigger setting decides whether Zone is listed.
    EXPECT_EQ(names(Vec3(0, 0, 3), 0.6f, std::nullopt, QueryTriggers::Ignore), V{"Wall"});
    EXPECT_EQ(names(Vec3(0, 0, 3), 0.6f, std::nullopt, QueryTriggers::Collide), (V{"Wall", "Zone"}));
    // From z = 1 to 11 the sphere touches all four boxes; Zone drops out as a trigger and Shy by
    // its layer.
    EXPECT_EQ(names(Vec3(0, 0, 6), 5.0f, std::nullopt, QueryTriggers::Ignore), (V{"Shell", "Wall"}));
    EXPECT_EQ(names(Vec3(0, 0, 6), 0.1f, LayerMask::everything(), QueryTriggers::Ignore), V{"Shy"})
        << "a sphere inside a collider overlaps it";
    // This sphere lies wholly inside Shy, whose layer the default mask leaves out.
    EXPECT_EQ(names(Vec3(0, 0, 6), 0.4f, std::nullopt, QueryTriggers::Ignore), V{});
    auto shell = w.physics().overlapSphere(Vec3(0, 0, 8), 0.2f);
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0]->attachedRigidbody(), &w.get<Rigidbody>("/Crate"));
}

TEST(PhysicsQueries, CollidersResizedAtRunTimeAreSeenAtOnce) {
    PhysicsWorld w(std::string("[") + kFloor + R"(,
      {"name": "Player", "position": [0, 0, 0], "components": [
        {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0]},
        {"type": "Rigidbody", "constraints": ["FreezePositionX", "FreezeRotation"]}]},
      {"name": "Ball", "position": [0, 1.5, 5], "components": [{"type": "SphereCollider", "radius": 0.5}]}])");
    w.steps(50);
    // Looks from z = -3 along +z at height y: it meets the player first, or the ball behind if the
    // player is too low.
    auto side = [&](float y) { return w.physics().raycast(Vec3(0, y, -3), Vec3(0, 0, 1), 10); };
    ASSERT_TRUE(side(1.5f));
    EXPECT_NEAR(side(1.5f)->distance, 2.5f, 1e-3f);

    auto& capsule = w.get<CapsuleCollider>("/Player");
    // No step is run between these setters and the next ray, so the query itself must see the new
    // shape. The capsule's top falls well below 1.5, and the ray goes on to the ball's front at z
    // = 4.5, which is 7.5 from its start.
    capsule.setRadius(0.1f);
    capsule.setHeight(0.1f);
    capsule.setCenter(Vec3(0, 0.07f, 0));
    auto hit = side(1.5f);
    ASSERT_TRUE(hit) << "the ball behind";
    EXPECT_EQ(hit->node.get(), w.find("/Ball"));
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    w.steps(50);
    // A height of 0.1 is less than twice the radius, so the shape is in effect a ball of radius
    // 0.1. Its lowest point is 0.07 - 0.1 = -0.03 from the node, which puts the resting node at
    // about 0.03.
    EXPECT_NEAR(w.find("/Player")->position().y, 0.03f, 0.03f) << "the small capsule rests on the floor";
    ASSERT_TRUE(side(0.07f));
    EXPECT_NEAR(side(0.07f)->distance, 2.9f, 0.02f);

    w.get<SphereCollider>("/Ball").setRadius(2);
    ASSERT_TRUE(w.physics().raycast(Vec3(0, 1.5f, 10), Vec3(0, 0, -1), 10));
    // With radius 2 the ball's far side is at z = 7, which is 3 from the ray's start at z = 10.
    EXPECT_NEAR(w.physics().raycast(Vec3(0, 1.5f, 10), Vec3(0, 0, -1), 10)->distance, 3.0f, 1e-3f);
    capsule.setDirection(CapsuleDirection::Z);
    w.get<BoxCollider>("/Floor").setSize(Vec3(4, 1, 1));
    // The floor now ends at z = 0.5 and the grown ball begins at z = 3, so nothing lies under this
    // ray.
    EXPECT_FALSE(w.physics().raycast(Vec3(0, 2, 2), Vec3(0, -1, 0), 10, LayerMask::everything()))
        << "the floor shrank away from z = 2";
}

TEST(PhysicsQueries, GravityComesFromSettings) {
    PhysicsWorld w("[]");
    EXPECT_EQ(w.physics().gravity(), Vec3(0, -9.81f, 0));
    // configure returns an error text or nothing, so false means that the settings were accepted.
    EXPECT_FALSE(w.physics().configure(nlohmann::json::parse(R"({"gravity": [0, -20, 0]})")));
    EXPECT_EQ(w.physics().gravity(), Vec3(0, -20, 0));
    auto error = w.physics().configure(nlohmann::json::parse(R"({"gravity": "down"})"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("gravity"), std::string::npos);
}

TEST(PhysicsQueries, MeshStandInsAndScaledNodes) {
    // Rock gives points and becomes their hull, with its foremost points at 5 - 1 = 4. Slab gives
    // only a size and becomes a box 2 deep, whose near side is at -5 + 1 = -4.
    PhysicsWorld w(R"([
      {"name": "Rock", "position": [0, 0, 5], "components": [{"type": "MeshCollider",
        "points": [[0, -1, -1], [0, 1, -1], [0, 0, 1], [1, 0, 0], [-1, 0, 0]]}]},
      {"name": "Slab", "position": [0, 0, -5], "components": [{"type": "MeshCollider", "size": [1, 1, 2]}]},
      {"name": "Big", "position": [0, 5, 0], "scale": [1, 3, 1],
       "components": [{"type": "SphereCollider", "radius": 0.5}]}])");
    auto along = [&](Vec3 from, Vec3 dir) {
        auto hit = w.physics().raycast(from, dir, 20);
        // A miss gives -1, which no expected distance here comes near, so it fails the check
        // without reading an empty hit.
        return hit ? hit->distance : -1.0f;
    };
    EXPECT_NEAR(along(Vec3(0.0f), Vec3(0, 0, 1)), 4.0f, 0.02f)
        << "the hull's face at z = 4 (plus its margin)";
    EXPECT_NEAR(along(Vec3(0.0f), Vec3(0, 0, -1)), 4.0f, 1e-4f) << "the box stand-in reaches z = -4";
    // The node is stretched by 3 in y only, yet the radius becomes 0.5 * 3 = 1.5. The top is at y
    // = 6.5, and 10 - 6.5 = 3.5.
    EXPECT_NEAR(along(Vec3(0, 10, 0), Vec3(0, -1, 0)), 3.5f, 1e-4f) << "spheres scale by their largest axis";
    w.find("/Big")->setLocalScale(Vec3(1.0f));
    w.steps(1);
    EXPECT_NEAR(along(Vec3(0, 10, 0), Vec3(0, -1, 0)), 4.5f, 1e-4f) << "a node scaled at run time";
}

TEST(PhysicsQueries, BodiesAddedAndRemovedAtRunTimeTakeOverTheirColliders) {
    PhysicsWorld w(R"([{"name": "Box", "position": [0, 5, 0], "components": [{"type": "BoxCollider"}]}])");
    Node* box = w.find("/Box");
    auto& collider = w.get<BoxCollider>("/Box");
    auto* rb = box->addComponent<Rigidbody>();
    // No step is needed: adding the body takes over the collider at once.
    EXPECT_EQ(collider.attachedRigidbody(), rb);
    // 25 steps are 0.5 s, in which free fall covers a little over 1.2 units, enough to get from y
    // = 5 to below 4.
    w.steps(25);
    EXPECT_LT(box->position().y, 4.0f) << "it falls now";
    w->destroy(rb);
    w.steps(1);
    // Read after the step that follows the destroy, so that the exact comparison below starts from
    // where the box came to rest.
    const float y = box->position().y;
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    w.steps(10);
    EXPECT_EQ(box->position().y, y) << "scenery again";
    auto hit = w.physics().raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node.get(), box);
    EXPECT_FALSE(hit->rigidbody);
}

TEST(PhysicsQueries, OverlapSphereListsCollidersInTheOrderTheyWereMadeWhereverTheyLie) {
    // Pieces scattered so that the broadphase tree's order is not the order of the scene.
    std::string nodes = "[";
    // The numbers are all different, and halved they place the boxes from z = -4 to 4.5, so the
    // sphere of radius 6 takes in the whole set.
    const int zs[] = {7, -3, 5, 0, -8, 2, -6, 9, -1, 4, -5, 8, 1, -7, 6, -2, 3, -4};
    for (size_t i = 0; i < std::size(zs); ++i) {
        if (i) nodes += ",";
        nodes += R"({"name": "P)" + std::to_string(i) + R"(", "position": [0, 0, )" +
                 std::to_string(zs[i] * 0.5) +
                 R"(], "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]})";
    }
    PhysicsWorld w(nodes + "]");
    w.steps(2);
    std::vector<std::string> got;
    // Left unsorted on purpose of the check: the names must come back as P0, P1 and so on, the
    // order in which the scene lists them.
    for (Collider* c : w.physics().overlapSphere(Vec3(0.0f), 6.0f)) got.push_back(c->node().name());
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(zs); ++i) expected.push_back("P" + std::to_string(i));
    EXPECT_EQ(got, expected);
}

TEST(PhysicsQueries, AnimatedColliderFieldsReachThePhysics) {
    // A box grows from 1 to 4 wide along z, and turns solid-to-trigger, through animation field tracks.
    PhysicsWorld w("[]");
    // The controller has to be in the assets before the scene is loaded, because the Animator
    // refers to it by name. That is why the world starts out empty.
    w->assets().putJson("controllers/grow", nlohmann::json::parse(R"({"states": [{"name": "Grow", "clip": {
        "length": 1, "tracks": [
        {"path": "", "property": "field", "component": "BoxCollider", "name": "size",
         "keys": [[0, [1, 1, 1]], [1, [1, 1, 4]]]},
        {"path": "", "property": "field", "component": "BoxCollider", "name": "isTrigger",
         "keys": [[0, false], [1, true]]}]}}]})"));
    w.load(nlohmann::json::parse(
        R"({"version": 1, "nodes": [{"name": "Box", "position": [0, 0, 5], "components": [
        {"type": "BoxCollider"}, {"type": "Animator", "controller": "controllers/grow"}]}]})"));
    auto face = [&](QueryTriggers t) {
        auto hit = w.physics().raycast(Vec3(0), Vec3(0, 0, 1), 20, std::nullopt, t);
        return hit ? hit->distance : -1.0f;
    };
    // Before the first step the box still has its own size of 1, with its face at 5 - 0.5 = 4.5.
    EXPECT_NEAR(face(QueryTriggers::Ignore), 4.5f, 1e-3f);
    // 60 steps are 1.2 s, past the end of the clip at 1 s. The last keys must then hold: a depth
    // of 4 puts the face at 5 - 2 = 3.
    w.steps(60);
    EXPECT_NEAR(face(QueryTriggers::Collide), 3.0f, 1e-3f) << "the ray meets the grown box at its new face";
    // face() gives -1 when nothing is hit, so a negative value means that the ray passed through.
    EXPECT_LT(face(QueryTriggers::Ignore), 0.0f) << "and the box is a trigger now";
}

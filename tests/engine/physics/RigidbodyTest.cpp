/*
 * Drops, pushes, freezes, moves and re-parents rigid bodies in small scenes written as JSON, then
 * checks the positions, velocities and contacts that come out. Apart from the bad-data test, which
 * drives a plain test world itself, the tests let a physics world load the scene and advance it by
 * fixed steps of 0.02 s. Control runs two ways: a body writes its motion to its node, and a node
 * moved by hand carries its body along at the next step. That is why many checks need a step
 * between the change and the reading.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"

using namespace gloam;
using namespace gloam::test;

namespace {

// The character's set-up: a capsule whose bottom is at the node's origin, depth and rotations frozen.
std::string player(float y, const std::string& extra = "") {
    // The extra text is pasted inside the Rigidbody object right after the constraints array, so
    // it must be empty or start with a comma. The capsule spans centre 1 plus or minus half its
    // height 2, so its bottom is at 1 - 1 = 0 above the node, and a resting player has y near 0.
    return R"({"name": "Player", "position": [0, )" + std::to_string(y) + R"(, 0], "euler": [0, 180, 0],
        "components": [
          {"type": "CapsuleCollider", "radius": 0.5, "height": 2, "center": [0, 1, 0]},
          {"type": "Rigidbody", "mass": 1, "constraints": ["FreezePositionX", "FreezeRotation"])" +
           extra + R"(},
          {"type": "ContactProbe"}]})";
}

}  // namespace

TEST(Rigidbody, FallingCapsuleLandsOnBoxOnceAndStays) {
    PhysicsWorld w("[" + std::string(kFloor) + "," + player(3) + "]");
    Node* p = w.find("/Player");
    const Quat rotation = p->rotation();
    // 150 steps are 3 s, much longer than a fall of 3 units takes, so most of the run is spent
    // resting. That is what shows up a contact that would be entered again and again.
    w.steps(150);
    EXPECT_NEAR(p->position().y, 0.0f, 0.03f) << "rests on the floor's top face";
    EXPECT_EQ(p->position().x, 0.0f) << "frozen depth axis stays exact";
    EXPECT_EQ(p->rotation(), rotation) << "frozen rotation is never rewritten";
    EXPECT_EQ(p->eulerAngles().y, 180.0f);
    EXPECT_NEAR(glm::length(w.get<Rigidbody>("/Player").velocity()), 0.0f, 0.05f);
    // One collision, however long it rests; the floor has no body and hears nothing itself.
    EXPECT_EQ(ContactProbe::journal(), (std::vector<std::string>{"Player hit Floor"}));
    const Collision& c = w.get<ContactProbe>("/Player").lastCollision;
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts[0].normal.y, 0.99f) << "normal points from the floor towards the capsule";
    // The relative velocity is the other side's minus the capsule's own: falling at -v onto a
    // still floor gives 0 - (-v) = +v.
    EXPECT_GT(c.relativeVelocity.y, 1.0f) << "the floor rushes up at the falling capsule";
    EXPECT_FALSE(c.rigidbody);
    EXPECT_EQ(c.node.get(), w.find("/Floor"));
}

TEST(Rigidbody, ForceModesChangeVelocityByTheirOwnRules) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity change along z for a push of 10 on a 2 kg body over one 0.02 s step
    };
    // Force is scaled by time and divided by mass (10 * 0.02 / 2 = 0.1), Acceleration skips the
    // mass (0.2), Impulse skips the time (5) and VelocityChange skips both (10).
    for (const Case& c : {Case{ForceMode::Force, 10 * 0.02f / 2}, Case{ForceMode::Acceleration, 10 * 0.02f},
                          Case{ForceMode::Impulse, 10 / 2.0f}, Case{ForceMode::VelocityChange, 10}}) {
        PhysicsWorld w(R"([{"name": "B", "components": [{"type": "SphereCollider"},
            {"type": "Rigidbody", "mass": 2, "useGravity": false}]}])");
        auto& rb = w.get<Rigidbody>("/B");
        rb.addForce(Vec3(0, 0, 10), c.mode);
        w.steps(1);
        EXPECT_NEAR(rb.velocity().z, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // A push that was not cleared after its step would be added again here, and Force would
        // read 0.2 instead of 0.1.
        w.steps(1);
        EXPECT_NEAR(rb.velocity().z, c.expected, 1e-4f) << "a force lasts one step only";
    }
}

TEST(Rigidbody, ExplosionPushesAwayWithLinearFallOffAndUpwardModifier) {
    // Bodies on the z axis around a blast at the origin (no gravity, unit mass, impulse of strength 8, radius
    // 4).
    struct Case {
        Vec3 at;
        float upwards;
        Vec3 expected;
    };
    // Strength falls as 1 - distance / radius, measured to the body's centre and not its surface:
    // at z = 1 that is 8 * (1 - 1/4) = 6. In the last case the blast centre drops to y = -2 for
    // the direction only, (0, 2, 2) normalised. The distance still counts from the real centre,
    // giving 8 * (1 - 2/4) = 4 along that diagonal.
    const Case cases[] = {
        {{0, 0, 1}, 0, {0, 0, 8 * 0.75f}},   // a quarter of the radius away: three quarters of the force
        {{0, 0, -2}, 0, {0, 0, -8 * 0.5f}},  // the other side, halfway out
        {{0, 0, 4.5f}, 0, {0, 0, 0}},        // beyond the radius
        {{0, 0, 2}, 2, {0, 4 * 0.7071f, 4 * 0.7071f}},  // the lowered centre lifts it at 45 degrees
    };
    for (const Case& c : cases) {
        PhysicsWorld w(R"([{"name": "B", "components": [{"type": "SphereCollider", "radius": 0.25},
            {"type": "Rigidbody", "useGravity": false}]}])");
        w.find("/B")->setPosition(c.at);
        // The step lets the body take over its node's new place, from which the blast then
        // measures.
        w.steps(1);
        auto& rb = w.get<Rigidbody>("/B");
        rb.addExplosionForce(8, Vec3(0.0f), 4, c.upwards, ForceMode::Impulse);
        // No step runs after the blast, so the impulse must show in the velocity at once.
        EXPECT_NEAR(rb.velocity().x, c.expected.x, 1e-3f) << c.at.z;
        EXPECT_NEAR(rb.velocity().y, c.expected.y, 1e-3f) << c.at.z;
        EXPECT_NEAR(rb.velocity().z, c.expected.z, 1e-3f) << c.at.z;
    }
}

TEST(Rigidbody, KinematicBodyHoldsStillFollowsItsNodeAndFallsFromRestWhenReleased) {
    PhysicsWorld w("[" + player(2, R"(, "isKinematic": true)") + "]");
    Node* p = w.find("/Player");
    auto& rb = w.get<Rigidbody>("/Player");
    w.steps(25);
    EXPECT_EQ(p->position().y, 2.0f) << "gravity does not move a kinematic body";

    p->setPosition(Vec3(0, 2, 5));  // game code moves it
    w.steps(1);
    // The ray runs at y = 3, the height of the capsule's centre (node 2 plus 1), and meets its
    // side at 5 - 0.5 = 4.5.
    auto hit = w.physics().raycast(Vec3(0, 3, 0), Vec3(0, 0, 1), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 0.005f)
        << "the body is where its node was put (capsule hits are within 2 mm)";

    rb.setKinematic(false);
    EXPECT_EQ(rb.velocity(), Vec3(0.0f)) << "released bodies start at rest";
    // Half a second of free fall from rest, with no floor in this scene: about 1.2 units down and
    // nearly 5 m/s.
    w.steps(25);
    EXPECT_LT(p->position().y, 1.0f);
    EXPECT_LT(rb.velocity().y, -4.0f);
    rb.setKinematic(true);
    EXPECT_EQ(rb.velocity(), Vec3(0.0f)) << "kinematic bodies stop";
    const float y = p->position().y;
    w.steps(5);
    EXPECT_EQ(p->position().y, y);
}

TEST(Rigidbody, SwitchingKinematicEveryFrameOnTheFloorKeepsOneContact) {
    // The wall stick: physics steps see a dynamic body, frames make it kinematic again.
    struct Sticker : Component {
        // Every switch back to kinematic zeroes the velocity, so the body falls from rest each
        // time and closes the small starting gap slowly. The contact has to outlive the switches,
        // or the journal would gain an entry each time.
        void fixedUpdate() override { node().getComponent<Rigidbody>()->setKinematic(false); }
        void update() override { node().getComponent<Rigidbody>()->setKinematic(true); }
    };
    PhysicsWorld w("[" + std::string(kFloor) + "," + player(0.05f) + "]");
    w.find("/Player")->addComponent<Sticker>();
    // Frames are as long as a fixed step, so the two switches keep alternating.
    w.step(60, 1.0 / 50);
    EXPECT_EQ(ContactProbe::journal(), (std::vector<std::string>{"Player hit Floor"}));
    EXPECT_NEAR(w.find("/Player")->position().y, 0.0f, 0.03f) << "never falls through the floor";
}

TEST(Rigidbody, MovingTheNodeTeleportsTheBodyAndKeepsItsVelocity) {
    PhysicsWorld w(R"([{"name": "B", "components": [{"type": "BoxCollider"},
        {"type": "Rigidbody", "useGravity": false}]}])");
    auto& rb = w.get<Rigidbody>("/B");
    rb.setVelocity(Vec3(0, 0, 2));
    w.steps(1);
    Node* b = w.find("/B");
    // Only y jumps. If velocity were worked out from the node's move, 5 units in 0.02 s would give
    // 250 m/s.
    b->setPosition(Vec3(0, 5, b->position().z));
    w.steps(1);
    EXPECT_NEAR(b->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(b->position().z, 0.08f, 1e-4f) << "two steps at 2 m/s";
    EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-5f);
}

TEST(Rigidbody, ABodyWalkedIntoAWallByItsNodeStopsAtTheWall) {
    // The character walks by moving its node 1/12 of a unit a step, as the game does, into a wall whose face
    // is at z = 3. It must stop with its surface at the face, not stand inside the wall; the floor it walks
    // on still carries it.
    PhysicsWorld w("[" + std::string(kFloor) + "," + player(0) + R"(,
        {"name": "Wall", "position": [0, 2, 4], "components": [{"type": "BoxCollider", "size": [2, 4, 2]}]}])");
    Node* p = w.find("/Player");
    // Lets the capsule settle on the floor before it starts to walk.
    w.steps(20);
    for (int i = 0; i < 60; ++i) {
        // Each move starts from the position the last step left, including any push back from the
        // wall. Unhindered, 60 moves would cover 5 units; the capsule touches at z = 2.5 after
        // about 30, and the rest press against the wall.
        p->setPosition(p->position() + Vec3(0, 0, 1.0f / 12.0f));
        w.steps(1);
        EXPECT_LT(p->position().z + 0.5f, 3.0f + 0.04f) << "step " << i;
    }
    EXPECT_GT(p->position().z + 0.5f, 3.0f - 0.1f) << "it reached the wall";
    EXPECT_NEAR(p->position().y, 0.0f, 0.03f);
}

TEST(Rigidbody, FrozenAxesIgnorePushes) {
    PhysicsWorld w(R"([{"name": "B", "components": [{"type": "BoxCollider"},
        {"type": "Rigidbody", "useGravity": false, "constraints": ["FreezePositionX", "FreezeRotation"]}]}])");
    auto& rb = w.get<Rigidbody>("/B");
    rb.addForce(Vec3(3, 0, 1), ForceMode::VelocityChange);
    rb.addTorque(Vec3(1, 2, 3), ForceMode::VelocityChange);
    // 1 m/s for 10 steps of 0.02 s gives z = 0.2; an unfrozen x would have reached 0.6.
    w.steps(10);
    EXPECT_EQ(w.find("/B")->position().x, 0.0f);
    EXPECT_NEAR(w.find("/B")->position().z, 0.2f, 1e-4f);
    EXPECT_EQ(w.find("/B")->rotation(), Quat(1, 0, 0, 0));
}

TEST(Rigidbody, ChildCollidersFormOneBodyWithTheCentreOfMassBetweenThem) {
    PhysicsWorld w(R"([{"name": "B", "components": [{"type": "Rigidbody", "useGravity": false}],
        "children": [
          {"name": "L", "position": [0, 0, -1], "components": [{"type": "BoxCollider"}]},
          {"name": "R", "position": [0, 0, 3], "components": [{"type": "BoxCollider"}]}]}])");
    auto& rb = w.get<Rigidbody>("/B");
    EXPECT_EQ(w.get<BoxCollider>("/B/L").attachedRigidbody(), &rb);
    // The owner is the node that carries the body, not the child that holds the collider.
    EXPECT_EQ(&w.get<BoxCollider>("/B/R").ownerNode(), w.find("/B"));
    const Vec3 com = rb.worldCenterOfMass();
    // Two equal boxes at -1 and 3 balance at (-1 + 3) / 2 = 1.
    EXPECT_NEAR(com.z, 1.0f, 1e-5f);
    w.steps(1);
    EXPECT_EQ(w.find("/B")->position(), Vec3(0.0f))
        << "the node stays at its origin, not at the centre of mass";
}

TEST(Rigidbody, ReparentedColliderJoinsOrLeavesABody) {
    PhysicsWorld w(R"([{"name": "B", "components": [{"type": "SphereCollider"},
        {"type": "Rigidbody", "useGravity": false}]},
        {"name": "Lance", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]}])");
    Node* lance = w.find("/Lance");
    auto& box = w.get<BoxCollider>("/Lance");
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    lance->setParent(w.find("/B"));  // it sticks to what it hit and is carried along
    w.steps(1);
    EXPECT_EQ(box.attachedRigidbody(), &w.get<Rigidbody>("/B"));
    w.get<Rigidbody>("/B").setVelocity(Vec3(0, 1, 0));
    // 50 steps at 1 m/s lift the body by 1 unit, to the height of the ray below. The ray comes
    // from the far side, so it meets the lance before the sphere.
    w.steps(50);
    auto hit = w.physics().raycast(Vec3(0, 1, 10), Vec3(0, 0, -1), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &box) << "the carried lance moved up with the body";
    // The hit names the lance as collider but the body's node as node.
    EXPECT_EQ(hit->node.get(), w.find("/B"));
    lance->setParent(nullptr);
    w.steps(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
}

TEST(Rigidbody, BadDataIsReportedNotCrashed) {
    // This test loads through the plain test world, so the component types have to be registered
    // first.
    registerPhysicsTestTypes();
    TestWorld tw;
    try {
        tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [{"name": "B", "components": [
            {"type": "Rigidbody", "constraints": ["FreezeDepth"]}]}]})"));
        FAIL() << "an unknown constraint must not load";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("FreezeDepth"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Rigidbody.constraints"), std::string::npos) << e.what();
    }
    std::vector<std::string> warnings;
    // The handler writes into a local vector by reference, so the previous one must be put back
    // before the vector goes away.
    auto previous = setDiagnosticHandler([&](Severity, std::string_view m) { warnings.emplace_back(m); });
    tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [{"name": "B", "components": [
        {"type": "SphereCollider", "radius": -2}, {"type": "Rigidbody", "mass": -3}]}]})"));
    setDiagnosticHandler(previous);
    // Counts messages that begin with this text, so the warning must name the node first and come
    // exactly once.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& m) { return m.find("/B: rigid body mass -3") == 0; }),
              1);
    // A negative mass is replaced by 1 and the load goes on, unlike the unknown constraint above,
    // which stops it.
    EXPECT_EQ(tw.find("/B")->getComponent<Rigidbody>()->mass(), 1.0f);
    tw.step(10);  // a negative radius is its size, as for boxes
    auto hit = tw->system<PhysicsSystem>()->raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    // The body is falling, so the top of the sphere is compared with its present position plus the
    // radius 2.
    EXPECT_NEAR(hit->point.y, tw.find("/B")->position().y + 2, 1e-3f);
}

/*
 * Checks which trigger and collision callbacks the physics delivers, to whom and in which step.
 * The tests load small JSON scenes into a PhysicsWorld, run steps of 0.02 s and mostly compare the
 * journal of ContactProbe. That journal is one static list shared by the probes and emptied when a
 * PhysicsWorld is built, and its lines stand in order of delivery, so a comparison checks the
 * order as well. Where callbacks alone would not prove enough, pair counts, collider counts and
 * raycasts show what the physics still holds.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/physics/TriggerEvent.h"

using namespace gloam;
using namespace gloam::test;

namespace {

// A body that walks along z through a trigger box at the origin, from z = -3, 0.1 per step.
std::string walkThrough(const std::string& walkerExtra = "") {
    // The collider is on the child Body and the Rigidbody on Walker, so Gate meets Body while
    // Walker hears of it through its rigid body. Without gravity and with its motion frozen, only
    // the Walker component moves it: after n steps z is -3 + 0.1n. walkerExtra is pasted right
    // behind the last component, so text given there must begin with a comma.
    return R"([
      {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "ContactProbe"}]},
      {"name": "Walker", "position": [0, 0, -3], "components": [
        {"type": "Rigidbody", "useGravity": false, "constraints": "FreezeAll"},
        {"type": "Walker", "step": 0.1}, {"type": "ContactProbe"})" +
           walkerExtra + R"(],
       "children": [{"name": "Body", "components": [{"type": "SphereCollider", "radius": 0.5},
                                                    {"type": "ContactProbe"}]}]}])";
}

}  // namespace

TEST(PhysicsContacts, BodyWalkingThroughATriggerEntersAndExitsExactlyOnce) {
    PhysicsWorld w(walkThrough());
    // Sixty moves of 0.1 lead from z = -3 to z = 3. The sphere is clear of the box from z = 1,
    // after about 40 moves, so the exit has time to arrive.
    w.steps(60);
    ASSERT_GT(w.find("/Walker")->position().z, 2.5f);
    // Both sides hear both events; the child collider's body node hears them too. Nothing else.
    EXPECT_EQ(ContactProbe::journal(),
              (std::vector<std::string>{"Gate enter Body", "Body enter Gate", "Walker enter Gate",
                                        "Gate exit Body", "Body exit Gate", "Walker exit Gate"}));
}

TEST(PhysicsContacts, TriggerEntryHappensInTheStepThatReachesIt) {
    PhysicsWorld w(walkThrough());
    int enteredAt = -1;
    // The journal is looked at after each single step, and the loop ends at the first entry. If
    // none comes, enteredAt stays -1 and fails the lower bound.
    for (int i = 0; i < 40 && enteredAt < 0; ++i) {
        w.steps(1);
        if (!ContactProbe::journal().empty()) enteredAt = i;
    }
    // The sphere (radius 0.5) meets the unit box once its centre passes z = -1: the walker reaches z = -1 at
    // its 20th move and is noticed at most one step later.
    EXPECT_GE(enteredAt, 19);
    // i counts from 0, so 19 is the 20th step. The upper bound leaves room for rounding in the
    // repeated additions of 0.1 as well as for the later notice.
    EXPECT_LE(enteredAt, 21);
}

TEST(PhysicsContacts, StaticScenerySharingSpaceWithATriggerStaysQuiet) {
    PhysicsWorld w(R"([
      {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "ContactProbe"}]},
      {"name": "Rock", "components": [{"type": "SphereCollider"}, {"type": "ContactProbe"}]},
      {"name": "Mover", "position": [0, 0.2, 0], "components": [{"type": "SphereCollider", "isTrigger": true},
                                                               {"type": "ContactProbe"}]}])");
    // The three colliders overlap from the start, solid with trigger and trigger with trigger, so
    // the silence comes from the missing rigid bodies and not from distance.
    w.steps(10);
    EXPECT_TRUE(ContactProbe::journal().empty()) << "no side has a rigid body";
}

TEST(PhysicsContacts, DestroyingOrDeactivatingANodeMidContactGivesNoMoreEvents) {
    for (const bool destroy : {true, false}) {
        PhysicsWorld w(walkThrough());
        // 25 moves bring the walker to z = -0.5. The three lines expected next are the entries
        // heard by Gate, Body and Walker.
        w.steps(25);  // inside the gate now
        ASSERT_EQ(ContactProbe::journal().size(), 3u);
        ContactProbe::journal().clear();
        Node* walker = w.find("/Walker");
        if (destroy)
            w->destroy(walker);
        else
            walker->setActive(false);
        // Thirty more moves would take a live walker from z = -0.5 to z = 2.5, past the exit at z
        // = 1. A collider left behind in the physics would therefore show up as exit lines.
        w.steps(30);
        EXPECT_TRUE(ContactProbe::journal().empty()) << "no exit for a collider that went away: " << destroy;
        EXPECT_EQ(w.physics().contactPairCount(), 0u);
        // Only the deactivated node can come back; after a destroy the walker pointer must not be
        // used. Its Walker component is switched off so that it stays in the gate, and three new
        // lines show that the old contact was forgotten and not resumed.
        if (!destroy) {
            walker->setPosition(Vec3(0.0f));
            walker->setActive(true);
            walker->getComponent<Walker>()->setEnabled(false);
            w.steps(2);
            EXPECT_EQ(ContactProbe::journal().size(), 3u) << "back inside: a new entry";
        }
    }
}

TEST(PhysicsContacts, TriggerNodeDestroyedWhileBodyInsideAndHandlersThatSwitchThingsOff) {
    // A handler that deactivates its own node mid-delivery, the way a picked-up checkpoint does.
    struct Vanisher : Component {
        // The node goes inactive while its own entry is still being delivered, so the physics has
        // to cope with a collider that leaves in the middle of its callbacks.
        void onTriggerEnter(Collider&) override { node().setActive(false); }
    };
    PhysicsWorld w(walkThrough());
    w.find("/Walker")->addComponent<Vanisher>();
    w.steps(25);
    EXPECT_FALSE(w.find("/Walker")->activeSelf());
    // The gate goes while the walker is inactive inside it, so the contact loses both of its sides
    // before the walker returns.
    w->destroy(w.find("/Gate"));
    w.steps(5);
    EXPECT_EQ(w.physics().contactPairCount(), 0u);
    w.find("/Walker")->setActive(true);
    w.steps(5);
    // Only the sphere on Body is left. The gate's box must have gone with its node, and waking the
    // walker must have put its sphere back exactly once.
    EXPECT_EQ(w.physics().colliderCount(), 1u);
}

TEST(PhysicsContacts, LayersThatDoNotCollideNeverTouch) {
    PhysicsWorld w(std::string("[") + kFloor + R"(,
      {"name": "Ghost", "layer": "Water", "position": [0, 1, 0], "components": [
        {"type": "SphereCollider"}, {"type": "Rigidbody"}, {"type": "ContactProbe"}]}])");
    // The floor names no layer and Ghost is on "Water"; this switches off the pair before the
    // first step is run.
    w->layers().setCollision(0, 4, false);
    // 60 steps are 1.2 s. Free fall covers about 7 units in that time, so Ghost ends far below y =
    // -2, while the floor would have held it above 0.
    w.steps(60);
    EXPECT_LT(w.find("/Ghost")->position().y, -2.0f) << "fell through the floor";
    EXPECT_TRUE(ContactProbe::journal().empty());
}

TEST(PhysicsContacts, TriggerRidingOnAKinematicBodyFindsSceneryAndTellsTheBody) {
    // The boss's reach zone: a trigger on a child of a kinematic body that game code moves.
    PhysicsWorld w(R"([
      {"name": "Post", "position": [0, -0.8, 3], "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]},
      {"name": "Boss", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "ContactProbe"}],
       "children": [{"name": "Reach", "position": [0, 0, 1],
                     "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true}]}]}])");
    Node* boss = w.find("/Boss");
    for (int i = 0; i < 20; ++i) {
        // Twenty moves of 0.1 bring Boss to z = 2 and Reach, one unit ahead, to z = 3 over Post.
        boss->translate(Vec3(0, 0, 0.1f), Space::World);
        w.steps(1);
    }
    // Reach has no probe, so its side of the contact is heard only by Boss, whose body it belongs
    // to. Reach is still touching Post at the end, so there is no exit.
    EXPECT_EQ(ContactProbe::journal(), (std::vector<std::string>{"Post enter Reach", "Boss enter Post"}));
    // The ray drops from y = 5 onto the top of the sphere at y = 0.5, a distance of 4.5. Post's
    // top lies at y = -0.3 and would have given 5.3.
    auto hit = w.physics().raycast(Vec3(0, 5, 3), Vec3(0, -1, 0), 20, std::nullopt, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->node().name(), "Reach") << "the zone rode along to z = 3";
    EXPECT_EQ(hit->node.get(), boss);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
}

TEST(PhysicsContacts, TriggerMovedOnABodyThatStandsStillGoesWithIt) {
    // The body itself does not move between the steps; only its trigger child does, and the ray grid and
    // the contacts must both see the trigger at its new place.
    struct Case {
        const char* name;
        const char* body;
    };
    const Case cases[] = {
        {"kinematic", R"({"type": "Rigidbody", "isKinematic": true})"},
        {"asleep on the floor", R"({"type": "Rigidbody"}, {"type": "BoxCollider"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w(std::string("[") + kFloor + R"(,
          {"name": "Post", "position": [0, 0.5, 3], "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]},
          {"name": "Boss", "position": [0, 0.5, 0], "components": [)" +
                       c.body + R"(],
           "children": [{"name": "Reach", "position": [0, 0, -2],
                         "components": [{"type": "SphereCollider", "radius": 0.4, "isTrigger": true}]}]}])");
        w.steps(60);  // long enough for a dynamic body to fall asleep
        Node* boss = w.find("/Boss");
        const Vec3 resting = boss->position();
        ASSERT_TRUE(ContactProbe::journal().empty());
        // Boss is at z = 0, so the local position is also the world one: Reach jumps from z = -2
        // straight into Post at z = 3.
        w.find("/Boss/Reach")->setLocalPosition(Vec3(0, 0, 3));
        w.steps(2);
        // One line only, since Post alone has a probe. Reach, with radius 0.4 at a height of 0.5,
        // stays 0.1 above the floor.
        EXPECT_EQ(ContactProbe::journal(), std::vector<std::string>{"Post enter Reach"});
        auto hit =
            w.physics().raycast(Vec3(0, 5, -2), Vec3(0, -1, 0), 20, std::nullopt, QueryTriggers::Collide);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->node().name(), "Floor") << "the zone left its old place";
        EXPECT_EQ(boss->position(), resting) << "the body stood still throughout";
    }
}

TEST(PhysicsContacts, TwoBodiesMeetingBothHearTheCollision) {
    PhysicsWorld w(R"([
      {"name": "A", "position": [0, 0, -2], "components": [{"type": "SphereCollider"},
        {"type": "Rigidbody", "useGravity": false}, {"type": "ContactProbe"}]},
      {"name": "B", "position": [0, 0, 2], "components": [{"type": "SphereCollider"},
        {"type": "Rigidbody", "useGravity": false, "mass": 2}, {"type": "ContactProbe"}]}])");
    w.get<Rigidbody>("/A").setVelocity(Vec3(0, 0, 5));
    // The centres are 4 units apart and A moves at 5 per second, so they meet within 0.8 s, or 40
    // steps.
    w.steps(50);
    EXPECT_EQ(ContactProbe::journal(), (std::vector<std::string>{"A hit B", "B hit A"}));
    const Collision& a = w.get<ContactProbe>("/A").lastCollision;
    const Collision& b = w.get<ContactProbe>("/B").lastCollision;
    EXPECT_EQ(a.rigidbody.get(), &w.get<Rigidbody>("/B"));
    // The velocity is the other body's minus one's own, as it was before the impact: 0 - 5 = -5
    // for A and 5 - 0 = 5 for B.
    EXPECT_NEAR(a.relativeVelocity.z, -5.0f, 1e-3f) << "B closes in on A at 5 m/s";
    EXPECT_NEAR(b.relativeVelocity.z, 5.0f, 1e-3f);
    ASSERT_FALSE(a.contacts.empty());
    EXPECT_LT(a.contacts[0].normal.z, -0.99f) << "from B towards A";
    EXPECT_GT(b.contacts[0].normal.z, 0.99f);
    EXPECT_GT(w.get<Rigidbody>("/B").velocity().z, 1.0f) << "and B was pushed";
}

// A scene calls what it wants where the player walks in: only the tagged body counts, its child collider
// included, and "once" keeps a stop from firing again when it is walked through twice.
TEST(PhysicsContacts, TriggerEventFiresItsListForTheTaggedBodyOnly) {
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once ? "once" : "every entry");
        // The "Player" tag is on Walker while its collider is on an untagged child, so the entry
        // counts only if the tag is looked up on the body.
        PhysicsWorld w(R"([
          {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true},
                                          {"type": "TriggerEvent", "once": )" +
                       std::string(once ? "true" : "false") + R"(}]},
          {"name": "Walker", "tag": "Player", "position": [0, 0, -3], "components": [
            {"type": "Rigidbody", "useGravity": false, "constraints": "FreezeAll"}, {"type": "Walker", "step": 0.1}],
           "children": [{"name": "Body", "components": [{"type": "SphereCollider", "radius": 0.5}]}]},
          {"name": "Zombie", "tag": "Zombie", "position": [0, 0, -6], "components": [
            {"type": "Rigidbody", "useGravity": false, "constraints": "FreezeAll"}, {"type": "Walker", "step": 0.1},
            {"type": "SphereCollider", "radius": 0.5}]}])");
        int fired = 0;
        auto* trigger = w.find("/Gate")->getComponent<TriggerEvent>();
        ASSERT_NE(trigger, nullptr);
        trigger->onEnter.addListener([&](const MethodArg&) { ++fired; });
        // By now the walker has gone from z = -3 to 3 and the zombie from -6 to 0, so both have
        // entered the gate.
        w.steps(60);
        EXPECT_EQ(fired, 1) << "the zombie walked through too";
        auto* walker = w.find("/Walker")->getComponent<Walker>();
        // Turning the step round takes the walker from z = 3 back to -3, for its second entry.
        walker->step = -0.1f;
        w.steps(60);
        EXPECT_EQ(fired, once ? 1 : 2) << "walked back through";
    }
}

namespace {
// Inherits the static journal of ContactProbe, so start lines and contact lines land in one list
// and their order can be compared.
struct StartProbe : test::ContactProbe {
    // Registering the type needs a reflect for StartProbe itself, as the inherited one takes a
    // Reflector of ContactProbe.
    static void reflect(Reflector<StartProbe>&) {}
    void start() override { journal().push_back(node().name() + " start"); }
};
}  // namespace

TEST(PhysicsContacts, StartComesBeforeTheFirstContactEvenInTheLoadingFrame) {
    // Runs once per process, even if the test is repeated, and before the PhysicsWorld below,
    // whose scene asks for "StartProbe" by name.
    static const bool registered = [] {
        Registry::instance().add<StartProbe>("StartProbe");
        return true;
    }();
    (void)registered;
    // The body starts inside the trigger, so the very first step finds the contact.
    PhysicsWorld w(R"([
        {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "StartProbe"}]},
        {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.3},
                                        {"type": "Rigidbody", "useGravity": false}]}])");
    w.step(1, 0.02);
    EXPECT_EQ(ContactProbe::journal(), (std::vector<std::string>{"Gate start", "Gate enter Ball"}));
}

// The witch's attacks and the projectiles of her spire, through the real engine and the shipped templates:
// what each projectile does to what it meets, the fire ball's growing step and its bounces, the crate that
// returns the last attack, the beam's arming, the lances' real-time beat and the laser bolts. Every kill ends
// in the game-over panel, however early the killing object goes away.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "enemies/attack1witch.h"
#include "enemies/fireBall.h"
#include "enemies/lancecont.h"
#include "enemies/reshoot.h"
#include "enemies/witchfinalattack.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "player/PlayerControllerTest.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::box;

// Shared fixture for the suites below. A test first places the character and fills nodes, then
// calls load(), and only then spawns projectiles or looks up nodes, because both work on the
// loaded world.
class WitchAttacks : public test::PlayerTest {
  protected:
    // Angles are in degrees. The template is dereferenced at once, so tmpl must name an existing
    // one. The returned pointer does not keep the node alive; tests that outlast the node hold a
    // Ref beside it and test that instead.
    Node* spawn(const std::string& tmpl, Vec3 pos, Vec3 euler = Vec3(0)) {
        return world().instantiate(*world().assets().load<Template>("templates/" + tmpl), pos,
                                   eulerToQuat(euler));
    }
    // Nodes of that name anywhere in the world, not counting those going away at the end of this frame.
    int countNamed(const std::string& name) {
        int n = 0;
        // A std::function because the lambda calls itself. It descends into nodes that are going
        // away too, so a child is judged by its own flag and not by its parent's. Whether a node
        // is active plays no part in the count.
        std::function<void(const Node&)> walk = [&](const Node& at) {
            for (auto& c : at.children()) {
                if (c->name() == name && !c->isDestroying()) ++n;
                walk(*c);
            }
        };
        walk(world().root());
        return n;
    }
    json witch(Vec3 pos) {
        return box("Witch", pos, {0.6f, 1.8f, 0.6f},
                   {{"tag", "Shootable"},
                    {"components",
                     {{{"type", "Rigidbody"}, {"isKinematic", true}},
                      {{"type", "Animator"}, {"controller", "controllers/witch"}},
                      {{"type", "witchController"}}}}});
    }
    // The game-over panel comes 4 s after a burn however early the burning object went away.
    void expectGameOverFromBurn() {
        // The 4 s are measured from the recorded burn, not from this call, so callers may first
        // run the world for a while, as long as the panel is not up yet. After a run of 2 s, for
        // example, about 2 s remain. A negative time means that no burn was recorded.
        const double burnt = timeOf("death", "burn");
        ASSERT_GE(burnt, 0) << "no burn";
        const double shown = stepUntilActive("/HUD/GameOver");
        EXPECT_TRUE(tw->find("/HUD/GameOver")->activeSelf()) << "the character froze and no game over came";
        EXPECT_NEAR(shown - burnt, 4, 0.05);
    }
};

// --- Fire balls
// ------------------------------------------------------------------------------------------------------

struct FireBallCase {
    const char* name;
    json target;  // stands at z = 0 in the fire ball's path; the character stands there for "Character"
    // Expected right after the hit: burn deaths, FireBall nodes still present, and FireBlast
    // nodes. The thrown ball is already going away by then, so the balls that count are bounced
    // copies.
    int burns, copies, bursts;
};
// GoogleTest finds this by its name and prints the case name in messages in place of the raw bytes
// of the struct.
void PrintTo(const FireBallCase& c, std::ostream* os) {
    *os << c.name;
}

class FireBallHits : public WitchAttacks, public ::testing::WithParamInterface<FireBallCase> {};

// A crate with a slot in its middle: the straight-ahead ray passes, the two side rays meet it together.
json slottedCrate() {
    auto prong = [](const char* n, float x) {
        return json{{"name", n},
                    {"tag", "Moveable"},
                    {"position", {x, 0, 0}},
                    {"components", {{{"type", "BoxCollider"}, {"size", {0.5, 1.6, 1}}}}}};
    };
    // Each prong is 0.5 wide and centred 0.45 from the middle, so it covers 0.2 to 0.7 on its side
    // and leaves a slot 0.4 wide, from -0.2 to 0.2, for the middle ray.
    const json a = prong("Left", -0.45f), b = prong("Right", 0.45f);
    return {{"name", "Crate"},
            {"tag", "Moveable"},
            {"position", {0, 0.8, 0}},
            {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}}},
            {"children", {a, b}}};
}

TEST_P(FireBallHits, EachRayActsOnItsOwnAndTheBallIsGone) {
    const FireBallCase& c = GetParam();
    if (c.target.is_null())
        place({0, 0, 0});
    else {
        place({0, 0, -20});
        nodes.push_back(c.target);
    }
    load();
    // Thrown towards smaller z, as the witch throws at the character (pitch 90 turned half round).
    ASSERT_NE(spawn("witch_fireball", {0, 0.8f, 2.5f}, {90, 180, 0}), nullptr);
    // At about 1/15 of a unit or more per step the ball needs fewer than 40 steps for the 2.5
    // units to z = 0. The limit of 120 just ends a run in which nothing is hit.
    for (int i = 0; i < 120 && countNamed("FireBlast") == 0; ++i) tw->step();
    EXPECT_EQ(count("death", "burn"), c.burns);
    EXPECT_EQ(countNamed("FireBlast"), c.bursts);
    EXPECT_EQ(countNamed("FireBall"), c.copies) << "the ball itself vanishes at the end of its hit frame";
    if (c.copies == 0) return;
    tw->run(1);
    EXPECT_EQ(countNamed("FireBall"), c.copies)
        << "a copy leaves the crate it bounced off without bouncing again";
    EXPECT_EQ(countNamed("FireBlast"), c.bursts);
    for (int i = 0; i < 60; ++i) tw->step();
    for (int i = 0; i < c.copies; ++i) {
        // Bounced copies fly back towards the witch, along world +z.
        Node* copy = world().root().findChildRecursive("FireBall");
        ASSERT_NE(copy, nullptr);
        EXPECT_GT(copy->position().z, 1.0f);
        // The search returns the first node of that name, so a checked copy is renamed to let the
        // next round find the other one.
        copy->setName("Seen");
    }
}

// The numbers are burns, copies and bursts. The solid crate gives one copy and one burst; in the
// slotted one both side rays hit in the same frame, which gives two of each. A wall gives a burst
// but no copy.
INSTANTIATE_TEST_SUITE_P(
    Targets, FireBallHits,
    ::testing::Values(FireBallCase{"Character", nullptr, 1, 0, 1},
                      FireBallCase{"Crate", box("Crate", {0, 0.8f, 0}, {1, 1.6f, 1}, {{"tag", "Moveable"}}),
                                   0, 1, 1},
                      FireBallCase{"CrateMetByTwoRays", slottedCrate(), 0, 2, 2},
                      FireBallCase{"Wall", box("Wall", {0, 1, 0}, {1, 3, 0.5f}), 0, 0, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(WitchAttacks, AFireBallReachingTheWitchStartsHerLastStage) {
    place({0, 0, -20});
    nodes.push_back(witch({0, 0.9f, 0}));
    load();
    spawn("witch_fireball", {0, 0.8f, 2.5f}, {90, 180, 0});
    for (int i = 0; i < 120 && countNamed("FireBlast") == 0; ++i) tw->step();
    EXPECT_EQ(countNamed("FireBlast"), 1);
    EXPECT_EQ(countNamed("FireBall"), 0);
    const Animator& anm = *tw->find("/Witch")->getComponent<Animator>();
    // Both values are read in the step in which the blast appears, so the hit itself must have set
    // them. No ball is left either: she does not bounce it as a crate does.
    EXPECT_EQ(anm.getInteger("stage"), 3);
    EXPECT_TRUE(anm.getBool("changestate"));
}

TEST_F(WitchAttacks, AFireBallsStepGrowsFromAFifteenthToATenthOverItsFiveSeconds) {
    place({0, 0, -40});
    load();
    // Height 5 and this long lane keep the flight free of hits. Five seconds are 300 steps of at
    // most 1/10, so the ball covers less than 30 units and stays far from the character at z =
    // -40.
    Node* ball = spawn("witch_fireball", {0, 5, 30}, {90, 180, 0});
    Ref<Node> alive(ball);
    // The ball flies towards smaller z, so the old position minus the new one gives a positive
    // length. The call advances the world by one step, and the ball must still exist on both sides
    // of it.
    auto stepLength = [&] {
        const float z = ball->position().z;
        tw->step();
        return z - ball->position().z;
    };
    EXPECT_NEAR(stepLength(), 1.0f / 15, 2e-3f);
    tw->run(4.9);
    ASSERT_TRUE(alive);
    EXPECT_NEAR(stepLength(), 1.0f / 10, 2e-3f);
    tw->run(0.2);
    EXPECT_FALSE(alive) << "gone after 5 s of flight";
}

TEST_F(WitchAttacks, AFireBallKillRunsOnlyTheBurnsFirstStepYetTheGameOverComes) {
    load();
    spawn("witch_fireball", {0, 0.8f, 2.5f}, {90, 180, 0});
    for (int i = 0; i < 120 && count("death", "burn") == 0; ++i) tw->step();
    ASSERT_EQ(count("death", "burn"), 1);
    // Two seconds let a burn that was still running move on. The dissolve value stays at 0.05 and
    // the tail stays on, so the sequence ended with the ball, while the game over is still due
    // about 2 s from here.
    tw->run(2);
    EXPECT_TRUE(pc().stopallmovt) << "frozen";
    EXPECT_NEAR(tw->find("/Player/Body")->getComponent<SkinnedMeshRenderer>()->material()->getFloat("value"),
                0.05f, 1e-4f)
        << "the dissolve stopped at its first step";
    EXPECT_TRUE(tw->find("/Player/Tail")->activeSelf()) << "the later steps never ran";
    expectGameOverFromBurn();
}

// --- The stage-3 projectile, the returned one and the reflecting crate
// ------------------------------------------------------------------

struct ProjectileCase {
    const char* name;
    json target;  // at z = 3, between the projectile (z = 6) and the character (z = 0)
    int explosions, returned;
};
void PrintTo(const ProjectileCase& c, std::ostream* os) {
    *os << c.name;
}

class ProjectileHits : public WitchAttacks,
                       public ::testing::WithParamInterface<std::tuple<const char*, ProjectileCase>> {};

// The layer is used just for the plain crate. The reflecting one keeps the layer of its own
// template, so the layer argument has no effect when withReshoot is true.
json crateOn(const char* layer, bool withReshoot) {
    json crate = {{"name", "Crate"},
                  {"position", {0, 0, 3}},
                  {"template", withReshoot ? "templates/reflect_crate" : "templates/crate"}};
    if (!withReshoot) crate["layer"] = layer;
    return crate;
}

TEST_P(ProjectileHits, ExplodesUnlessACrateOnDefaultCatchesIt) {
    const auto& [kind, c] = GetParam();
    if (!c.target.is_null()) nodes.push_back(c.target);
    place({0, 0, 0});
    load();
    const bool returned = std::string(kind) == "Returned";
    Node* p = spawn(returned ? "witch_returned" : "witch_orb", {0, 0.5f, 6});
    Ref<Node> alive(p);
    if (returned) p->lookAt(Vec3(0, 0.5f, 0));  // as the crate aims it
    for (int i = 0; i < 90 && alive; ++i) tw->step();
    EXPECT_FALSE(alive) << "the projectile always goes at its hit";
    EXPECT_EQ(countNamed("WitchExplosion"), c.explosions);
    // The spawned projectile is gone by now, so a ReturnedOrb found here was made by the crate
    // during the catch.
    EXPECT_EQ(countNamed("ReturnedOrb"), c.returned);
    if (c.returned) {
        Node* back = world().root().findChildRecursive("ReturnedOrb");
        EXPECT_FALSE(back->getComponent<witchfinalattack>()->enabled()) << "it waits at the crate's point";
    }
}

// Both kinds meet all six targets, twelve tests, with the same expectations for either kind. A
// crate on the Default layer stops the explosion, and with reshoot on it also makes a returned
// orb. The same plain crate on the Moveable layer is hit like a wall and the projectile explodes.
INSTANTIATE_TEST_SUITE_P(
    Targets, ProjectileHits,
    ::testing::Combine(
        ::testing::Values("Orb", "Returned"),
        ::testing::Values(ProjectileCase{"Character", nullptr, 1, 0},
                          ProjectileCase{"ReflectCrateOnDefault", crateOn("Default", true), 0, 1},
                          ProjectileCase{"PlainCrateOnDefault", crateOn("Default", false), 0, 0},
                          ProjectileCase{"CrateOnMoveableLayer", crateOn("Moveable", false), 1, 0},
                          ProjectileCase{
                              "Witch", box("Witch", {0, 0.9f, 3}, {0.6f, 1.8f, 0.6f}, {{"tag", "Shootable"}}),
                              1, 0},
                          ProjectileCase{"Wall", box("Wall", {0, 1, 3}, {1, 3, 0.5f}), 1, 0})),
    [](const auto& tc) { return std::string(std::get<0>(tc.param)) + std::get<1>(tc.param).name; });

TEST_F(WitchAttacks, AnOrbReachingTheCharacterExplodesAndTheBlastsBurnEndsInTheGameOver) {
    load();
    spawn("witch_orb", {0, 0.8f, 6});
    for (int i = 0; i < 90 && count("death", "burn") == 0; ++i) tw->step();
    EXPECT_EQ(countNamed("WitchExplosion"), 1);
    expectGameOverFromBurn();
}

TEST_F(WitchAttacks, ASecondCatchWithinThreeSecondsLeavesTheFirstReturnedOrbBehind) {
    place({0, 0, -20});
    nodes.push_back({{"name", "Crate"}, {"position", {0, 0, 0}}, {"template", "templates/reflect_crate"}});
    nodes.push_back({{"name", "Target"}, {"position", {0, 1.6f, 12}}});
    load();
    auto* rs = tw->find("/Crate")->getComponent<reshoot>();
    // The test sets the aim itself: a bare node at height 1.6 stands in for the witch, which is
    // why the later orb is expected to level out at y = 1.6.
    rs->witch = tw->find("/Target");
    const Vec3 at = tw->find("/Crate/point")->position();
    rs->shoot();
    // The next shoot() overwrites temp, so the first orb has to be remembered here to be told
    // apart from the second.
    Ref<Node> first = rs->temp;
    tw->run(1);
    rs->shoot();
    Ref<Node> second = rs->temp;
    ASSERT_TRUE(first && second && first.get() != second.get());
    // This is 3.1 s after the first catch and 2.1 s after the second. The first wait of 3 s has
    // run out, and it acts on whatever temp holds now, which is the second orb.
    tw->run(2.1);  // the first wait is over: it aims and enables the later orb
    EXPECT_TRUE(second->getComponent<witchfinalattack>()->enabled());
    EXPECT_FALSE(first->getComponent<witchfinalattack>()->enabled());
    // Takes the time to 4.6 s, past the end of the second wait at 4 s. That wait finds the same
    // later orb in temp, so nothing enables the first one.
    tw->run(1.5);
    ASSERT_TRUE(first);
    EXPECT_NEAR(glm::length(first->position() - at), 0, 1e-4f)
        << "the earlier one stays where it was spawned";
    ASSERT_TRUE(second);
    EXPECT_GT(second->position().z, at.z + 3) << "the later one flies at the witch";
    EXPECT_NEAR(second->position().y, 1.6f, 0.05f);
}

struct PitchCase {
    const char* name;
    float pitch;
    bool kinematic, snaps;
};
void PrintTo(const PitchCase& c, std::ostream* os) {
    *os << c.name;
}

class ReflectCratePitch : public WitchAttacks, public ::testing::WithParamInterface<PitchCase> {};

// Pitches of 40 and 44 degrees bracket the limit in both directions. A kinematic crate keeps its
// tilt even beyond it, and a crate that stands up keeps its yaw of 180.
TEST_P(ReflectCratePitch, StandsUprightOnlyWhenTippedPastFortyThreeDegrees) {
    const PitchCase& c = GetParam();
    place({0, 0, -20});
    // Hung at height 6, so that the two steps of the test end long before the crate could touch
    // the floor and be turned by it.
    nodes.push_back({{"name", "Crate"}, {"position", {0, 6, 5}}, {"template", "templates/reflect_crate"}});
    load();
    Node* crate = tw->find("/Crate");
    crate->getComponent<Rigidbody>()->setKinematic(c.kinematic);
    crate->setEulerAngles({c.pitch, 180, 0});
    tw->step(2);
    const Vec3 e = crate->eulerAngles();
    const Quat want = eulerToQuat(c.snaps ? Vec3(0, 180, 0) : Vec3(c.pitch, 180, 0));
    // Compares rotations and not Euler angles, since one rotation can be read back as different
    // angles. The absolute value is needed because a quaternion and its negative are the same
    // rotation. Upright against 44 degrees gives cos 22, about 0.93, far below the limit.
    EXPECT_GT(std::abs(glm::dot(crate->rotation(), want)), 0.9999f)
        << "euler now " << e.x << " " << e.y << " " << e.z;
}

INSTANTIATE_TEST_SUITE_P(Pitches, ReflectCratePitch,
                         ::testing::Values(PitchCase{"Forward40", 40, false, false},
                                           PitchCase{"Back40", -40, false, false},
                                           PitchCase{"Forward44", 44, false, true},
                                           PitchCase{"Back44", -44, false, true},
                                           PitchCase{"Kinematic44", 44, true, false},
                                           PitchCase{"KinematicBack44", -44, true, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(WitchAttacks, TheReflectCrateIsAlsoThePushAndPullCrate) {
    nodes.push_back({{"name", "Crate"}, {"position", {0, 0, 0}}, {"template", "templates/reflect_crate"}});
    load();
    Node* crate = tw->find("/Crate");
    EXPECT_TRUE(crate->compareTag("Moveable"));
    // The layer matters as much as the tag: in the cases above, a crate off the Default layer does
    // not catch the projectile but lets it explode.
    EXPECT_EQ(world().layers().layerToName(crate->layer()), "Default");
    EXPECT_NE(crate->getComponent<reshoot>(), nullptr);
}

// --- The stage-1 beam
// ----------------------------------------------------------------------------------------------------

TEST_F(WitchAttacks, TheBeamArmsASecondAfterEachSwitchOnBurnsOnceAndItsKillStillEndsTheLevel) {
    // The beam starts inactive so that the test decides when its wait begins. Point is turned half
    // round, which aims the ray from z = 4 towards smaller z, at the character.
    nodes.push_back({{"name", "Beam"},
                     {"active", false},
                     {"position", {0, 0.8f, 4}},
                     {"components", {{{"type", "attack1witch"}, {"point", "./Point"}}}},
                     {"children", {{{"name", "Point"}, {"euler", {0, 180, 0}}}}}});
    load();
    Node* beam = tw->find("/Beam");
    beam->setActive(true);
    tw->run(0.5);
    beam->setActive(false);
    tw->step();
    beam->setActive(true);
    // The beam has now been on for 1.45 s in total but just 0.95 s since the last switch. No burn
    // yet means that the earlier 0.5 s were not carried over; the next 0.1 s complete the second.
    tw->run(0.95);
    EXPECT_EQ(count("death", "burn"), 0) << "switching on again starts the second's wait again";
    tw->run(0.1);
    EXPECT_EQ(count("death", "burn"), 1);
    EXPECT_TRUE(beam->getComponent<attack1witch>()->playerdead);
    tw->run(0.5);
    beam->setActive(false);  // the witch switches the beam off: its burn ends here
    tw->step();
    beam->setActive(true);
    // Longer than the one second of arming, so a beam that could burn again would have done so by
    // now.
    tw->run(1.5);
    EXPECT_EQ(count("death", "burn"), 1) << "never a second burn";
    EXPECT_TRUE(tw->find("/Player/Tail")->activeSelf())
        << "the burn ended with the beam, before the tail went";
    expectGameOverFromBurn();
}

// The beam's mesh is drawn as far as its ray gets: short of a crate in its way, its whole length without.
TEST_F(WitchAttacks, TheBeamIsSeenToStopWhereItsRayStops) {
    place({0, 0, -30});
    // The mesh is 10 long with its centre at 5, so it runs from x = 0 to 10. The crate at x = 4 is
    // 1 wide and its near face lies at 3.5. The cut beam must have length 3.5 and centre 1.75,
    // half the length, or its start would leave the origin.
    nodes.push_back(
        {{"name", "Beam"},
         {"position", {0, 0.8f, 0}},
         {"components",
          {{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"size", {10, 0.16f, 0.16f}}, {"center", {5, 0, 0}}},
           {{"type", "attack1witch"}, {"point", "./Point"}}}},
         {"children", {{{"name", "Point"}, {"euler", {0, 90, 0}}}}}});
    nodes.push_back(box("Crate", {4, 0.8f, 0}, {1, 1, 1}));
    load();
    auto* mesh = tw->find("/Beam")->getComponent<MeshRenderer>();
    tw->step();
    EXPECT_NEAR(mesh->size.x, 3.5f, 1e-3f) << "cut at the crate's near face";
    EXPECT_NEAR(mesh->center.x, 1.75f, 1e-3f);
    // With the crate gone the full 10 must return, so the length from the scene has to outlive the
    // cut.
    tw->find("/Crate")->setActive(false);
    tw->step();
    EXPECT_FLOAT_EQ(mesh->size.x, 10) << "nothing in the way: as long as the scene made it";
    EXPECT_FLOAT_EQ(mesh->center.x, 5);
}

// --- Ice lances
// ------------------------------------------------------------------------------------------------------

TEST_F(WitchAttacks, LancesComeEveryPointEightSecondsOfRealTimeAndFlyWhileTimeStands) {
    place({0, 0, -30});
    nodes.push_back({{"name", "Emitter"},
                     {"position", {0, 3, 0}},
                     {"euler", {0, -90, 0}},
                     {"template", "templates/icelance_emitter"}});
    load();
    world().time().setTimeScale(0);
    // The time scale is 0, so just real time counts here. The runs reach 0.75 s, 0.85 s and, after
    // three single steps, 2.5 s. With lances at 0.8, 1.6 and 2.4 s, this gives none, one and
    // three.
    tw->run(0.75);
    EXPECT_EQ(countNamed("IceLance"), 0);
    tw->run(0.1);
    ASSERT_EQ(countNamed("IceLance"), 1);
    Node* first = world().root().findChildRecursive("IceLance");
    const Vec3 s = first->localScale();
    // The scale is checked against its bounds of 1 and 3 on each axis and not against a fixed
    // value.
    for (float v : {s.x, s.y, s.z}) {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 3);
    }
    const float z = first->position().z;
    tw->step(3);
    // Three steps of 1/1.5 make 2 units, whatever the scale of the lance and although game time
    // stands still.
    EXPECT_NEAR(first->position().z - z, 3 / 1.5f, 1e-3f)
        << "a scaled lance still flies 1/1.5 a frame, time scale 0";
    tw->run(1.6);
    EXPECT_EQ(countNamed("IceLance"), 3);
}

TEST_F(WitchAttacks, ALanceSticksIntoWhatItMeetsRidesWithItAndShatters) {
    place({0, 0, -30});
    nodes.push_back(box("Wall", {0, 3, 6}, {1, 3, 0.5f},
                        {{"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}}}}));
    load();
    Node* lance = spawn("icelance", {0, 3, 0}, {0, -90, 0});  // right axis along +z
    Ref<Node> alive(lance);
    // The near face of the wall is at z = 5.75, which takes about nine steps of 1/1.5, so 30 are
    // ample. The loop ends as soon as the lance stops moving by itself.
    for (int i = 0; i < 30 && lance->getComponent<lancecont>()->move; ++i) tw->step();
    ASSERT_FALSE(lance->getComponent<lancecont>()->move);
    EXPECT_EQ(lance->parent(), tw->find("/Wall"));
    // Raising the wall from y = 3 to 5 shows what the new parent is for: the lance follows
    // although its own movement has ended.
    tw->find("/Wall")->setPosition({0, 5, 6});
    tw->step();
    EXPECT_NEAR(lance->position().y, 5, 1e-3f) << "carried along";
    // Stopping game time here proves that the shatter delay runs on real time; 0.45 s is just past
    // the 0.4 s it takes.
    world().time().setTimeScale(0);
    tw->run(0.45);
    EXPECT_FALSE(alive) << "shattered after 0.4 s of real time";
    EXPECT_EQ(countNamed("IceMist"), 1);
    EXPECT_EQ(countNamed("IceCrash"), 1);
}

TEST_F(WitchAttacks, ALanceThatReachesTheCharacterKillsIt) {
    load();
    spawn("icelance", {0, 0.9f, 6}, {0, 90, 0});  // right axis along -z, at the character
    tw->run(1);
    EXPECT_EQ(count("death", "zombiebossdeath"), 1);
    const double shown = stepUntilActive("/HUD/GameOver");
    EXPECT_TRUE(tw->find("/HUD/GameOver")->activeSelf());
    // A lance kills with another death than the fire does, and the panel follows after 2 s, not 4
    // s, so the burn helper does not fit here.
    EXPECT_NEAR(shown - timeOf("death", "zombiebossdeath"), 2, 0.05);
}

// --- Laser bolts
// ------------------------------------------------------------------------------------------------------

TEST_F(WitchAttacks, ALaserBoltLeavesTwoExplosionsOnTheCharacterAndOneElsewhere) {
    place({0, 0, 0});
    nodes.push_back(box("Wall", {0, 1, 20}, {1, 3, 1},
                        {{"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}}}}));
    load();
    spawn("laser_bolt", {0, 0.9f, 8}, {0, 90, 0});    // right axis along -z, at the character
    spawn("laser_bolt", {0, 1.0f, 12}, {0, -90, 0});  // along +z, at the wall
    tw->step(20);
    EXPECT_EQ(countNamed("LaserBolt"), 0);
    int nearCharacter = 0, nearWall = 0;
    // The explosions are counted among the direct children of the root. The character is at z = 0
    // and the wall at z = 20, so z = 10 divides the two groups clearly.
    for (auto& c : world().root().children())
        if (c->name() == "Explosion") (c->position().z < 10 ? nearCharacter : nearWall)++;
    EXPECT_EQ(nearCharacter, 2);
    EXPECT_EQ(nearWall, 1);
    expectGameOverFromBurn();
}

TEST_F(WitchAttacks, ALaserGunFiresOnItsBeat) {
    place({0, 0, -30});
    nodes.push_back({{"name", "Gun"}, {"position", {0, 3, 0}}, {"template", "templates/laser_gun"}});
    load();
    tw->run(0.1);
    EXPECT_EQ(countNamed("LaserBolt"), 1) << "the first bolt at once";
    tw->run(2.5);
    // Counts the bolts that exist now, 2.6 s in, so the first one must still be in flight when the
    // second has been fired.
    EXPECT_EQ(countNamed("LaserBolt"), 2);
}

}  // namespace
}  // namespace gloam

// Traps and movers through the real engine: spikes that rise into a band, the flame thrower's line of fire,
// the trampoline's late bounce, the crate that floats on acid and the body pushed once when it appears.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "mechanics/floatOnWater.h"
#include "player/PlayerControllerTest.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::box;
using test::TestWorld;

// A kinematic body standing in the sensor from the start: its contact begins on the first physics step.
json visitor(const std::string& tag, Vec3 pos) {
    // The body is kinematic so neither gravity nor a push moves it out of the sensor. The tag is
    // the only thing that varies between visitors, and the trap decides by it who counts.
    return box("Visitor", pos, {0.4f, 0.4f, 0.4f},
               {{"tag", tag}, {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}}}});
}

// One row of the table below. The name becomes the suffix of the generated test, so it must be
// unique and made of letters, digits or underscores.
struct SpikeCase {
    const char* name;
    const char* visitorTag;
    // x and y go unchanged into the component's settings. second decides whether spike2 is linked
    // to Row2, which is in the scene either way.
    bool x, y, second;
    float start;        // spike1's coordinate on the expected axis before it rises
    // An index into Vec3: 0 is x, 1 is y and 2 is z.
    int axis;           // the axis it must move along
    float expectedEnd;  // where it stops
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of its raw bytes.
void PrintTo(const SpikeCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case loads its own world, so a row raised in one case cannot influence the next.
class SpikesRise : public ::testing::TestWithParam<SpikeCase> {};

TEST_P(SpikesRise, StepIntoTheBandAlongTheirAxis) {
    const SpikeCase& c = GetParam();
    Vec3 start(0.0f);
    // The coordinates on the other two axes stay zero, which lets the loop at the end detect drift
    // off the expected axis.
    start[c.axis] = c.start;
    json sensor = box("Sensor", {0, 0, 0}, {2, 2, 2});
    // The trigger flag belongs to the collider, which box() puts first among the components. The
    // spikes component has to be appended after it, or this index would reach the wrong one.
    sensor["components"][0]["isTrigger"] = true;
    json sp = {{"type", "spikes"}, {"spike1", "/Row1"}, {"uppos", 2}, {"x", c.x}, {"y", c.y}};
    if (c.second) sp["spike2"] = "/Row2";
    sensor["components"].push_back(sp);
    TestWorld tw;
    tw.load({{"version", 1},
             {"nodes",
              {sensor,
               visitor(c.visitorTag, {0, 0, 0}),
               {{"name", "Row1"}, {"active", false}, {"position", {start.x, start.y, start.z}}},
               {{"name", "Row2"}, {"position", {5, 0, 0}}}}}});
    // The longest climb here is nine steps of 0.3, from -1 to 1.7. The rest of the second shows
    // that the row stays where it stopped.
    tw.run(1);
    Node* row1 = tw.find("/Row1");
    // Row1 is loaded inactive, so being active afterwards proves that the trap ran. Where start
    // and end are equal, as with 0.5 and 0.5, it has to stay hidden.
    ASSERT_EQ(row1->activeSelf(), c.expectedEnd != c.start) << "the spikes show themselves as they rise";
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(row1->localPosition()[a], a == c.axis ? c.expectedEnd : 0.0f, 1e-4f) << "axis " << a;
    // Row2 starts at x = 5, so its displacement is compared rather than its position. A climb from
    // -1 to 1.7 must move it by 2.7 too, and an unlinked row must not move.
    Vec3 moved2 = tw.find("/Row2")->localPosition() - Vec3(5, 0, 0);
    EXPECT_NEAR(moved2[c.axis], c.second ? c.expectedEnd - c.start : 0.0f, 1e-4f) << "the second row in step";
}

// The rows starting elsewhere follow the same steps. From 0.5 the row passes 0.8, 1.1 and 1.4 and
// stops at 1.7. From 1.6, which the band excludes, one more step is taken and it stops at 1.9.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpikesRise,
    ::testing::Values(
        // From -1 in steps of 0.3 the first coordinate inside (1.6, 2.4) is 1.7.
        SpikeCase{"BothAxesSetMoveAlongY", "Player", true, true, true, -1, 1, 1.7f},
        SpikeCase{"XAlone", "Player", true, false, true, -1, 0, 1.7f},
        SpikeCase{"NeitherMovesAlongZ", "Player", false, false, false, -1, 2, 1.7f},
        SpikeCase{"TheLowerEdgeOfTheBandIsOutside", "Player", false, true, false, 1.6f, 1, 1.9f},
        SpikeCase{"TheZombieBossRaisesThemToo", "zombieboss", false, true, true, 0.5f, 1, 1.7f},
        SpikeCase{"OthersDoNot", "Moveable", false, true, true, 0.5f, 1, 0.5f}),
    [](const auto& i) { return std::string(i.param.name); });

// Adds nothing to the player fixture but gives these tests their own suite name.
class TrapsWithThePlayer : public test::PlayerTest {};

// The flame thrower stands 3 units behind the character and fires along +z; a wall in between shields it.
TEST_F(TrapsWithThePlayer, FlameThrowerBurnsOnlyAlongAClearLine) {
    // The scene is rebuilt for both arrangements. The recorded events outlive the rebuild, so they
    // are cleared first, or the burn from the open case would be counted in the shielded one.
    for (bool shielded : {false, true}) {
        SCOPED_TRACE(shielded ? "shielded" : "in the open");
        events.clear();
        // The collider reaches from 0 to 7 along the nozzle's local y. The parent's turn of 90
        // degrees about x lays that along +z, so from z = -3 the trigger covers z up to 4 and
        // contains the character at the origin.
        json nozzle = {
            {"name", "Nozzle"},
            {"position", {0, 0, 0}},
            {"components",
             {{{"type", "BoxCollider"}, {"size", {2, 7, 3}}, {"center", {0, 3.5, 0}}, {"isTrigger", true}},
              {{"type", "flametrower"}}}}};
        nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}),
                             playerNode(),
                             cameraNode(),
                             hudNode(),
                             {{"name", "Thrower"},
                              {"position", {0, 0.8, -3}},
                              {"euler", {90, 0, 0}},
                              {"children", {nozzle}}}});
        // The wall fills z from -1.6 to -1.4. The trigger still overlaps the character behind it,
        // so the blocked line is the only difference between the two runs.
        if (shielded) nodes.push_back(box("Wall", {0, 1, -1.5f}, {2, 2, 0.2f}));
        load();
        tw->run(1);
        EXPECT_EQ(count("death", "burn"), shielded ? 0 : 1);
        EXPECT_EQ(count("flame", "playerburnt"), shielded ? 0 : 1) << "and it burns once, not every step";
    }
}

TEST_F(TrapsWithThePlayer, TrampolineBouncesTwoTenthsOfASecondAfterContact) {
    // The pad is 0.4 high and centred at 0.2, so it rests on the floor's top at y = 0 and overlaps
    // the character's feet from the start.
    json pad = box("Pad", {0, 0.2f, 0}, {1.5f, 0.4f, 1.5f},
                   {{"components", {{{"type", "trampoline"}, {"force", 12}}}}});
    pad["components"][0]["isTrigger"] = true;
    nodes =
        json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), cameraNode(), hudNode(), pad});
    load();  // two frames: the contact has begun
    const double contact = world().time().time();
    // A negative time means no bounce yet. It ends the loop at the first fast frame and makes the
    // assertion fail if 60 steps pass without one.
    double bounced = -1;
    for (int i = 0; i < 60 && bounced < 0; ++i) {
        tw->step();
        // The threshold of 5 lies well above any vertical speed from standing or settling on the
        // pad, so only the impulse can cross it.
        if (rb().velocity().y > 5) bounced = world().time().time();
    }
    ASSERT_GT(bounced, 0) << "the impulse of 12 lifts the character";
    // The moment of contact and the bounce are both seen only at whole steps, so the tolerance is
    // about 0.042 s: anything from roughly 0.158 to 0.242 passes.
    EXPECT_NEAR(bounced - contact, 0.2, 2.5 / 60);
}

// The pool is 2 high and centred at -1, which puts its surface at y = 0. As a trigger it lets the
// crate sink in rather than land on top.
json acidPool() {
    json pool = box("Pool", {0, -1, 0}, {4, 2, 4}, {{"tag", "Acid"}});
    pool["components"][0]["isTrigger"] = true;
    return pool;
}

// The tilt of 20 and 10 degrees is there so that squaring up is a visible change.
json floatingCrate(Vec3 pos) {
    return box("Crate", pos, {1, 1, 1},
               {{"tag", "Moveable"},
                {"euler", {0, 20, 10}},
                {"components",
                 {{{"type", "Rigidbody"}, {"mass", 5}},
                  {{"type", "AudioSource"}},
                  {{"type", "floatOnWater"},
                   {"downdist", -0.6},
                   {"updist", 0.6},
                   {"watersplash", "sounds/acidjump"}}}}});
}

TEST(FloatOnWater, SinksIntoTheAcidThenRestsSquaredUpAtItsHeight) {
    TestWorld tw;
    tw.load({{"version", 1}, {"nodes", {acidPool(), floatingCrate({0, 1.5f, 0})}}});
    auto* crate = tw.find("/Crate")->getComponent<floatOnWater>();
    bool splashed = false;
    // Stops once the crate is still and no longer handled as being in acid. The limit of 600 steps
    // turns a crate that never settles into a failed assertion instead of a hang.
    for (int i = 0; i < 600 && !(crate->stillstate && !crate->acid); ++i) {
        tw.step();
        // Sampled at every step because the splash may have finished playing by the time the crate
        // rests.
        splashed = splashed || tw.find("/Crate")->getComponent<AudioSource>()->isPlaying();
    }
    ASSERT_TRUE(crate->stillstate);
    EXPECT_FALSE(crate->acid) << "handed to its floating animation";
    EXPECT_TRUE(splashed);
    EXPECT_LT(crate->speed, 200) << "the upward force weakened while it sank";
    EXPECT_EQ(crate->Times, 0);
    // Kinematic means that physics forces no longer move the crate, so it cannot sink again.
    EXPECT_TRUE(tw.find("/Crate")->getComponent<Rigidbody>()->isKinematic());
    EXPECT_NEAR(tw.find("/Crate")->position().y, 0.6f, 0.1f);
    // The length is near zero only if all three angles are, so one check covers the whole
    // rotation.
    EXPECT_NEAR(glm::length(tw.find("/Crate")->eulerAngles()), 0, 1e-3);
}

// Centred at -0.9, the crate lies wholly under the surface and below downdist of -0.6. It never
// falls in from above, which is why silence is expected.
TEST(FloatOnWater, ACrateAlreadyBelowTheBandIsPulledUpWithoutASplash) {
    TestWorld tw;
    tw.load({{"version", 1}, {"nodes", {acidPool(), floatingCrate({0, -0.9f, 0})}}});
    auto* crate = tw.find("/Crate")->getComponent<floatOnWater>();
    tw.step(3);
    // Three steps may leave it still rising or already resting, and both are accepted.
    ASSERT_TRUE(crate->acid || crate->stillstate);
    EXPECT_EQ(crate->Times, 0) << "pulled towards its height on the first step in acid";
    // Passing -0.6 means it rose by more than 0.3 within three steps.
    EXPECT_GT(tw.find("/Crate")->position().y, -0.6f);
    EXPECT_FALSE(crate->audioplayed);
    EXPECT_FALSE(tw.find("/Crate")->getComponent<AudioSource>()->isPlaying());
}

TEST(AddForce, PushesAlongItsRightWhenItFirstAppears) {
    TestWorld tw;
    // Gravity is off so that the component's push is the only source of velocity.
    json ball = box("Ball", {0, 5, 0}, {0.3f, 0.3f, 0.3f},
                    {{"active", false},
                     {"euler", {0, -90, 0}},
                     {"components",
                      {{{"type", "Rigidbody"}, {"useGravity", false}},
                       {{"type", "AudioSource"}},
                       {{"type", "addforce"}, {"force", 500}}}}});
    tw.load({{"version", 1}, {"nodes", {ball}}});
    tw.run(0.5);
    Node* b = tw.find("/Ball");
    // The exact comparison is deliberate: an inactive body must not have been moved at all.
    EXPECT_EQ(b->position(), Vec3(0, 5, 0)) << "nothing while inactive";
    b->setActive(true);
    tw.run(0.5);
    const Vec3 v = b->getComponent<Rigidbody>()->velocity();
    // Euler (0, -90, 0) turns right (+x) into +z.
    EXPECT_GT(v.z, 1);
    // Without the turn the whole push would show up here, so this separates the body's own right
    // from the world's x axis.
    EXPECT_NEAR(v.x, 0, 1e-3);
}

}  // namespace
}  // namespace gloam

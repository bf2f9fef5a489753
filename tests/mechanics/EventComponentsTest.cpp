// The small scene-dressing components: timed event chains, late animations, sounds on contact, fades,
// rotators and scrolling backdrops, driven through the real engine on fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestWorld.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Projector.h"
#include "mechanics/LookAtAxis.h"
#include "mechanics/MoveBackground.h"
#include "mechanics/loopEvent.h"
#include "mechanics/randomRotate.h"
#include "mechanics/shutup.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::TestWorld;

// Each test builds a small JSON scene with these helpers, loads it into a TestWorld of its own and
// advances by frames or seconds. It then compares component fields and node transforms with values
// worked out from the configured rates. Tolerances mostly cover a frame or two of rounding, since
// a change can only show on a frame boundary. Listeners and flags such as shutnow are set after
// loading, as they live on the components themselves.
json scene(std::vector<json> nodes) {
    return {{"version", 1}, {"nodes", nodes}};
}

// The entries of extra are merged at the top level and replace equal keys, so passing "components"
// there would discard the list given.
json node(const std::string& name, std::vector<json> components, json extra = json::object()) {
    json n = {{"name", name}, {"components", components}};
    n.update(extra);
    return n;
}

// An entry fires one timegap after the previous one, and the first at startafter + timegap: with 2
// and 1 the beats fall at 3, 4 and 5. A looping chain returns to its first entry at the same pace,
// while the others stop after the last.
struct ChainCase {
    const char* name;
    float startafter, timegap;
    bool loop;
    int entries;
    std::vector<double> expected;  // seconds of each firing within the first 7.25 s
};

void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name;
}

class LoopEventChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LoopEventChain, FiresEachEntryOnItsBeat) {
    const ChainCase& c = GetParam();
    TestWorld tw;
    // Event is loaded with one empty listener list per entry, which gives it the size that the
    // indexing below needs.
    tw.load(scene({node("Chain", {{{"type", "loopEvent"},
                                   {"startafter", c.startafter},
                                   {"timegap", c.timegap},
                                   {"loop", c.loop},
                                   {"Event", json(std::vector<json>(size_t(c.entries), json::array()))}}})}));
    std::vector<double> fired;
    std::vector<int> order;
    auto* chain = tw.find("/Chain")->getComponent<loopEvent>();
    // Listeners go on before the first frame, so no beat is missed. The index is captured by value
    // because each listener outlives its turn of the loop.
    for (int i = 0; i < c.entries; ++i)
        chain->Event[size_t(i)].addListener([&, i](const MethodArg&) {
            fired.push_back(tw->time().time());
            order.push_back(i);
        });
    // Ends between beats: past the last expected one at 7, but before 7.5, when the one-entry loop
    // would fire again. Three entries that wrongly looped would fire at 6 and fail the size check.
    tw.run(7.25);
    // Must stop the test on a mismatch, as the loop below indexes both vectors by the same count.
    ASSERT_EQ(fired.size(), c.expected.size());
    for (size_t i = 0; i < fired.size(); ++i) {
        // Two and a half frames, about 0.042 seconds, allow for beats being noticed on frame
        // boundaries.
        EXPECT_NEAR(fired[i], c.expected[i], 2.5 / 60) << "firing " << i;
        // For two looping entries the firings 0, 1, 2 must come from entries 0, 1, 0.
        EXPECT_EQ(order[i], int(i % size_t(c.entries))) << "entries fire in order";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopEventChain,
                         ::testing::Values(ChainCase{"ThreeEntriesOnce", 2, 1, false, 3, {3, 4, 5}},
                                           ChainCase{"OneEntryLooping", 0, 1.5f, true, 1, {1.5, 3, 4.5, 6}},
                                           ChainCase{"TwoEntriesLooping", 1, 2, true, 2, {3, 5, 7}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(Shutup, FadesFromItsStartingVolumeAndHoldsWhenStopped) {
    for (bool stopHalfway : {false, true}) {
        TestWorld tw;
        // Starting at 0.8 instead of 1 shows that the fade scales with the starting volume: a
        // fixed third per second would leave 0.3 after 1.5 seconds, not 0.4.
        tw.load(scene({node("Music", {{{"type", "AudioSource"}, {"volume", 0.8}}, {{"type", "shutup"}}})}));
        auto* fade = tw.find("/Music")->getComponent<shutup>();
        auto* source = tw.find("/Music")->getComponent<AudioSource>();
        tw.step();
        EXPECT_FLOAT_EQ(source->volume, 0.8f) << "nothing until shutnow is set";
        fade->shutnow = true;
        tw.run(1.5);
        EXPECT_NEAR(source->volume, 0.4f, 0.01f) << "half the starting volume after half of the default 3 s";
        if (stopHalfway) fade->shutnow = false;
        // Takes the total to 3.5 seconds, past the end of the fade, so the uninterrupted run must
        // be silent while the stopped one still holds 0.4.
        tw.run(2);
        EXPECT_NEAR(source->volume, stopHalfway ? 0.4f : 0.0f, 0.01f);
    }
}

TEST(Enab, RisesOneUnitASecondAndSwitchesItsProjectorOnPastOne) {
    TestWorld tw;
    // The node starts away from 0 in x and z, so that the check on x has something to detect.
    tw.load(scene({node("Glow", {{{"type", "Projector"}, {"enabled", false}}, {{"type", "enab"}}},
                        {{"position", {3, 0, 5}}})}));
    Node* glow = tw.find("/Glow");
    auto* pj = glow->getComponent<Projector>();
    tw.run(1.0);
    EXPECT_FALSE(pj->enabled()) << "at y = 1 exactly it is not past 1 yet";
    EXPECT_EQ(glow->localPosition().x, 0.0f) << "x and z are held at 0 while it rises";
    // Two more frames lift y to about 1.033, clear of the threshold.
    tw.step(2);
    EXPECT_TRUE(pj->enabled());
    // About 4 seconds have passed by now; a rise without a stop would have reached y = 4.
    tw.run(3);
    EXPECT_NEAR(glow->localPosition().y, 2.0f, 1.0f / 60) << "it stops rising at 2";
}

TEST(RandomRotate, EasesToItsFirstTargetBeforeDrawingAnother) {
    TestWorld tw;
    // For x and y the minimum exceeds the maximum, so those ranges run through 0: 350 to 10 covers
    // 20 degrees, not 340.
    tw.load(scene({node("Lantern", {{{"type", "randomRotate"},
                                     {"minX", 350},
                                     {"maxX", 10},
                                     {"minY", 340},
                                     {"maxY", 20},
                                     {"minZ", 260},
                                     {"maxZ", 280}}})}));
    auto* rr = tw.find("/Lantern")->getComponent<randomRotate>();
    tw.step();
    // The first target equals the middle of each range: 0 for 350 to 10, 0 for 340 to 20 and 270
    // for 260 to 280.
    EXPECT_EQ(rr->rand, Vec3(0, 0, 270));
    tw.run(5);
    EXPECT_EQ(rr->rand, Vec3(0, 0, 270)) << "no new target until the first is reached";
    // The easing takes a fraction of the rest each frame: within a minute it arrives and draws anew.
    tw.run(60);
    ASSERT_NE(rr->rand, Vec3(0, 0, 270));
    // Accepts a range that crosses 360, with the upper end excluded: for 350 to 10 that is 350 to
    // 359 and 0 to 9, while 10 and 360 are refused.
    auto inWrapped = [](int v, int min, int max) { return (v >= 0 && v < max) || (v >= min && v < 360); };
    EXPECT_TRUE(inWrapped(rr->x, 350, 10)) << rr->x;
    EXPECT_TRUE(inWrapped(rr->y, 340, 20)) << rr->y;
    EXPECT_TRUE(rr->z >= 260 && rr->z < 280) << rr->z;
}

TEST(MoveBackground, ScrollsAndJumpsBackInTheFrameItReachesTheEnd) {
    TestWorld tw;
    tw.load(scene(
        {node("Clouds",
              {{{"type", "MoveBackground"}, {"speed", -2}, {"PontoDeDestino", -10}, {"PontoOriginal", 10}}},
              {{"position", {0, 4, 7}}})}));
    Node* clouds = tw.find("/Clouds");
    float previous = 0;
    int frames = 0;
    // Runs while the node keeps moving left and ends on the frame it jumps right. Since previous
    // is stored before each step, it then holds the last position before the jump. The frame limit
    // ends the loop if no jump comes.
    while (clouds->position().x <= previous + 1e-4f && frames < 400) {
        previous = clouds->position().x;
        tw.step();
        ++frames;
    }
    // Exact, because the jump sets x to PontoOriginal and carries no overshoot along.
    EXPECT_EQ(clouds->position().x, 10.0f);
    // One frame covers 2/60, so the last visible position is about -9.967; the next step would
    // arrive at -10 and already shows 10.
    EXPECT_NEAR(previous, -10 + 2.0f / 60, 1e-3f) << "the last position before the jump";
    EXPECT_NEAR(frames, 300, 1) << "2 units a second from 0 to -10";
    EXPECT_EQ(clouds->position().y, 4.0f);
    EXPECT_EQ(clouds->position().z, 7.0f);
}

TEST(Rotators, TurnAtTheirRates) {
    TestWorld tw;
    tw.load(scene({node("Sail", {{{"type", "AxisRotator"}, {"Axis", {0, 0, 90}}, {"smooth", 0.5}}}),
                   node("Beam", {{{"type", "RotateSeeker"}}}, {{"euler", {20, 0, 0}}}),
                   node("Sun", {{{"type", "suncontol"}, {"time", 0.5}}}, {{"euler", {9, 30, 0}}})}));
    tw.run(0.5);
    // The sun sinks by the physics step over its time each frame (0.04 degrees), whatever the frame time.
    const Vec3 sun = tw.find("/Sun")->eulerAngles();
    // Half a second is 30 frames, so the angle falls from 9 to 7.8. The 0.04 is a 0.02 second
    // physics step divided by the time of 0.5.
    EXPECT_NEAR(sun.x, 9 - 30 * 0.04, 0.01);
    EXPECT_NEAR(sun.y, 30, 0.01);
    tw.run(0.5);
    // Axis times smooth gives 45 degrees a second, and one second has passed in total.
    EXPECT_NEAR(tw.find("/Sail")->localEulerAngles().z, 45, 0.05);
    const Vec3 beam = tw.find("/Beam")->eulerAngles();
    EXPECT_NEAR(beam.y, 20, 0.05) << "20 degrees a second about the world's vertical";
    EXPECT_NEAR(beam.x, 20, 0.05) << "its own pitch untouched";
    // Makes 180 frames in all. The 2 degrees down to 7 take only 50 of them, and without the stop
    // the sun would be at 1.8.
    tw.run(2);
    EXPECT_NEAR(tw.find("/Sun")->eulerAngles().x, 7, 0.05) << "it stops at 7 degrees";
}

TEST(LookAtAxis, FollowsItsTargetKeepingItsPitch) {
    TestWorld tw;
    // The target stands 3 units higher as well as to the side, so a full look-at would also change
    // the pitch; only the yaw may follow.
    tw.load(scene({node("Head", {{{"type", "LookAtAxis"}, {"Target", "/Moth"}}}, {{"euler", {15, 0, 0}}}),
                   node("Moth", {}, {{"position", {5, 3, 0}}})}));
    tw.step();
    const Vec3 e = tw.find("/Head")->eulerAngles();
    EXPECT_NEAR(e.x, 15, 0.01) << "the pitch it had";
    EXPECT_NEAR(e.y, 90, 0.01) << "turned towards +x";
}

TEST(AnmDelay, SwitchesTheControllerOnLate) {
    TestWorld tw;
    // Registered before the scene loads, because the Animator refers to its controller by this
    // path.
    tw->assets().putJson("controllers/test_late",
                         json::parse(R"({"parameters": [], "clips": {"a": {"length": 1}},
        "defaultState": "A", "states": [{"name": "A", "clip": "a", "transitions": []}]})"));
    tw.load(scene(
        {node("Gate", {{{"type", "Animator"}, {"controller", "controllers/test_late"}, {"enabled", false}},
                       {{"type", "anmdelay"}, {"waittime", 1.5}}})}));
    auto* anm = tw.find("/Gate")->getComponent<Animator>();
    // 1.4 and then 1.6 seconds bracket the waittime of 1.5, so switching on too early or too late
    // fails.
    tw.run(1.4);
    EXPECT_FALSE(anm->enabled());
    tw.run(0.2);
    EXPECT_TRUE(anm->enabled());
}

// Contacts through the physics engine: a splash volume that answers only to acid, and a volume that starts
// its parent tree's animations with a sound the first time the character walks in.
TEST(ContactSounds, SplashOnlyForAcidAndAnimationsForThePlayer) {
    TestWorld tw;
    tw->assets().putJson("anim/test_swing", json::parse(R"({"length": 2})"));
    auto trigger = [](const std::string& name, json pos, json component) {
        return node(name,
                    {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}, {"isTrigger", true}},
                     {{"type", "AudioSource"}, {"clip", "sounds/crate"}},
                     component},
                    {{"position", pos}});
    };
    // Unlike a kinematic weight, this body falls under gravity, so it enters the trigger below it
    // by itself.
    auto faller = [](const std::string& name, const std::string& tag, json pos) {
        return node(name, {{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.5}}}, {{"type", "Rigidbody"}}},
                    {{"tag", tag}, {"position", pos}});
    };
    // The two volumes stand 10 units apart, so each faller meets only its own. Tags are the point
    // here: neither faller has the one its volume answers to.
    tw.load(scene(
        {trigger("Pool", {0, 0, 0}, {{"type", "playsound"}, {"splash", "sounds/acidjump"}}),
         faller("Crate", "Moveable", {0, 2, 0}),
         node("Gate", {{{"type", "Animation"}, {"clip", "anim/test_swing"}, {"playAutomatically", false}}},
              {{"children", {trigger("Plate", {10, 0, 0}, {{"type", "playanm"}})}}}),
         faller("Stranger", "Untagged", {10, 2, 0})}));
    tw.run(1.5);
    EXPECT_FALSE(tw.find("/Pool")->getComponent<AudioSource>()->isPlaying()) << "a crate is not acid";
    EXPECT_FALSE(tw.find("/Gate")->getComponent<Animation>()->isPlaying()) << "only the player starts it";

    // The same layout with the tags that count. These contacts must show within 90 frames, the
    // same 1.5 seconds as above, so the earlier silence isn't down to a fall that was too short.
    tw.load(scene(
        {trigger("Pool", {0, 0, 0}, {{"type", "playsound"}, {"splash", "sounds/acidjump"}}),
         faller("Drop", "Acid", {0, 2, 0}),
         node("Gate", {{{"type", "Animation"}, {"clip", "anim/test_swing"}, {"playAutomatically", false}}},
              {{"children", {trigger("Plate", {10, 0, 0}, {{"type", "playanm"}})}}}),
         faller("Devil", "Player", {10, 2, 0})}));
    bool splashed = false, swung = false, rang = false;
    for (int i = 0; i < 90; ++i) {
        tw.step();
        // Latched on each frame, as a short sound may be over before the loop ends.
        splashed = splashed || tw.find("/Pool")->getComponent<AudioSource>()->isPlaying();
        swung = swung || tw.find("/Gate")->getComponent<Animation>()->isPlaying();
        rang = rang || tw.find("/Gate/Plate")->getComponent<AudioSource>()->isPlaying();
    }
    EXPECT_TRUE(splashed);
    EXPECT_TRUE(swung);
    EXPECT_TRUE(rang);
}

}  // namespace
}  // namespace gloam

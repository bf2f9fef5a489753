// The witch through the real engine: the character of the player controller's test level and a small arena
// (beam, ball, probe, glow frame, flames, smokes, glows) whose looks her stage changes repaint.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/finalattack.h"
#include "enemies/witchController.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RawImage.h"
#include "mechanics/shutup.h"
#include "player/PlayerControllerTest.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::box;

// Stage 2 has to leave this colour exactly as it is and stage 3 has to replace it, so it must
// differ from the opaque red (1, 0, 0, 1) expected after stage 3.
const Color kFrameColour{0.9f, 0.6f, 0.2f, 0.8f};

// Builds a two-key gradient that keeps one colour and fades from opaque at 0 to clear at 1. Tests
// sample it at 0, so witchGradient(1, 0.5, 0) has to read back as (1, 0.5, 0, 1).
json witchGradient(float r, float g, float b) {
    return json::array({json::array({0, {r, g, b, 1}}), json::array({1, {r, g, b, 0}})});
}

// No start colour or gradient is given here. A system that a stage change skips can therefore be
// told by its white start colour and empty gradient.
json witchParticles(const std::string& name) {
    return {{"name", name},
            {"components", {{{"type", "ParticleSystem"}, {"material", "materials/test_flame"}}}}};
}

// The constructor only prepares assets and scene data; a test calls loadWith to build the level
// and then calls the witch's clip events by hand, in the order her clips would. The arena's looks
// are read back through the helpers below.
class Witch : public test::PlayerTest {
  protected:
    Witch() {
        Assets& a = world().assets();
        // Parameters only: the tests play the clip events themselves.
        a.putJson("controllers/test_witch", {{"parameters",
                                              {{{"name", "active"}, {"type", "bool"}},
                                               {{"name", "stage"}, {"type", "int"}},
                                               {{"name", "attack"}, {"type", "bool"}},
                                               {{"name", "changestate"}, {"type", "bool"}}}},
                                             {"states", {{{"name", "Idle"}}}}});
        a.putJson("materials/test_flame", {{"color", {1, 0.5, 0.1, 1}}});
        // The three cubemaps are told apart by asset name: the stage tests compare the name of the
        // current custom reflection with test_s2 or test_s3.
        a.putJson("materials/test_s2", {{"cubemap", {{"color", {0.8, 0.2, 0.1}}}}});
        a.putJson("materials/test_s3", {{"cubemap", {{"color", {0.1, 0.2, 0.9}}}}});
        a.putJson("materials/test_own", {{"cubemap", {{"color", {0.5, 0.5, 0.5}}}}});
        a.putJson("templates/test_fireball", {{"version", 1}, {"node", {{"name", "FireBall"}}}});
        // The music of the main camera's first child, which her death fades.
        const json music = {{"name", "Music"},
                            {"components", json::array({{{"type", "AudioSource"}}, {{"type", "shutup"}}})}};
        // Index 2 has to be the camera's node, because the death test looks the music up as
        // /Camera/Music. Inserting at the front makes it the first child even if the camera
        // already has others.
        nodes[2]["children"].insert(nodes[2]["children"].begin(), music);
        nodes.push_back(arena());
        // The z of -10 is only a placeholder, since loadWith overwrites it before each load.
        nodes.push_back(witchAt({0, 0, -10}));
    }

    // Whatever the witch is expected to switch on (Beam, GlowFrame, End) starts inactive, so
    // finding it active proves that she did it. There are two flames and two glows but one smoke
    // on purpose, which lets a test see how lists of unequal length are handled.
    static json arena() {
        // The clip does not start by itself, so isPlaying() can be true only after something has
        // played it.
        json glowframe = {{"name", "GlowFrame"},
                          {"active", false},
                          {"components",
                           {{{"type", "RawImage"},
                             {"color", {kFrameColour.r, kFrameColour.g, kFrameColour.b, kFrameColour.a}}},
                            {{"type", "Animation"},
                             {"playAutomatically", false},
                             {"clip",
                              {{"name", "pulse"},
                               {"length", 1},
                               {"tracks",
                                {{{"path", ""},
                                  {"property", "scale"},
                                  {"keys", {{0, {1, 1, 1}}, {1, {1.1, 1.1, 1}}}}}}}}}}}}};
        // The ball needs two material slots because its glow is read from the second one, index 1.
        json ball = {{"name", "Ball"},
                     {"components",
                      {{{"type", "SkinnedMeshRenderer"},
                        {"mesh", "Sphere"},
                        {"materials", {"materials/test_flame", "materials/test_flame"}}}}}};
        json flamelight = {
            {"name", "FlameLight"},
            {"components", {{{"type", "MeshRenderer"}, {"material", "materials/test_flame"}}}}};
        return {
            {"name", "Arena"},
            {"children",
             {{{"name", "Beam"}, {"active", false}},
              ball,
              {{"name", "Probe"},
               {"components", {{{"type", "ReflectionProbe"}, {"cubemap", "materials/test_own"}}}}},
              glowframe,
              {{"name", "End"}, {"active", false}},
              witchParticles("Flame0"),
              witchParticles("Flame1"),
              flamelight,
              witchParticles("Smoke0"),
              witchParticles("Glow0"),
              witchParticles("Glow1"),
              {{"name", "StartPoint"}, {"position", {0, 0, -6}}},
              {{"name", "ThrowFrom"}, {"position", {0, 1.5, -9}}, {"euler", {90, 0, 0}}},
              {{"name", "OrbFrom"}, {"position", {0, 2.5, -9}}},
              {{"name", "DeathCry"}, {"components", {{{"type", "AudioSource"}, {"clip", "sounds/click"}}}}},
              {{"name", "Light"}, {"components", {{{"type", "Light"}}}}}}}};
    }

    // Wires the controller to the arena by node path; a suffix such as ":AudioSource" names a
    // component on that node. The s1 colours, s2probe and the plain smoke and glow gradients are
    // what the arena shows after the change to stage 2, while the s3 values belong to stage 3. Her
    // body is free along z only, so the movement tests need to look at just that axis.
    static json witchAt(Vec3 p) {
        json wc = {{"type", "witchController"},
                   {"attack3obj", "/Arena/Beam"},
                   {"attack1obj", "templates/witch_orb"},
                   {"attack2obj", "templates/test_fireball"},
                   {"attackchange", "sounds/click"},
                   {"attack1sound", "sounds/click"},
                   {"attack2sound", "sounds/click"},
                   {"attack3sound", "sounds/click"},
                   {"stickball", "/Arena/Ball"},
                   {"disrefprobe", "/Arena/Probe"},
                   {"glowframe", "/Arena/GlowFrame"},
                   {"end", "/Arena/End"},
                   {"flames", {"/Arena/Flame0", "/Arena/Flame1"}},
                   {"flamelights", {"/Arena/FlameLight"}},
                   {"smokes", {"/Arena/Smoke0"}},
                   {"glows", {"/Arena/Glow0", "/Arena/Glow1"}},
                   {"attack2from", "/Arena/ThrowFrom"},
                   {"startpoint", "/Arena/StartPoint"},
                   {"attack3from", "/Arena/OrbFrom"},
                   {"deathaudio", "/Arena/DeathCry:AudioSource"},
                   {"DLight", "/Arena/Light:Light"},
                   {"s2probe", "materials/test_s2"},
                   {"s3probe", "materials/test_s3"},
                   {"smokecolor", witchGradient(1, 0, 0)},
                   {"glowcolor", witchGradient(1, 0.5f, 0)},
                   {"smokecolors3", witchGradient(0, 0, 1)},
                   {"glowcolors3", witchGradient(0, 1, 1)},
                   {"s1lightcolor", {1, 0.3, 0.2, 1}},
                   {"s1ballcolor", {2, 0.4, 0, 1}},
                   {"s1flamecolor", {1, 0.2, 0, 1}},
                   {"s1flightcol", {0.9, 0.3, 0.1, 1}},
                   {"s3lightcolor", {0.3, 0.3, 1, 1}},
                   {"s3ballcolor", {0, 0.6, 2, 1}},
                   {"s3flamecolor", {0.2, 0.4, 1, 1}},
                   {"s3flightcolor", {0.2, 0.3, 0.9, 1}}};
        // Floating, so that only her own impulses move her.
        return box("Witch", p, {0.6f, 1.8f, 0.6f},
                   {{"tag", "Shootable"},
                    {"components",
                     {{{"type", "Rigidbody"},
                       {"mass", 1},
                       {"useGravity", false},
                       {"constraints", {"FreezeRotation", "FreezePositionX", "FreezePositionY"}}},
                      {{"type", "AudioSource"}},
                      {{"type", "Animator"}, {"controller", "controllers/test_witch"}},
                      wc}}});
    }

    // The witch at z with the character at the origin, the floor under both.
    void loadWith(float witchZ) {
        // Both edits change the scene data, so they have to come before load(). The tests with
        // several cases call this once per case and so start each one from a fresh level.
        nodes[0] = box("Floor", {0, -0.5f, 0}, {2, 1, 80});
        nodeData("Witch")["position"] = {0, 0, witchZ};
        load();
    }

    // These helpers look the node up on every call instead of keeping a reference, so they still
    // find the right one after a test has loaded the level again.
    Node& witchNode() { return *tw->find("/Witch"); }
    witchController& wc() { return *witchNode().getComponent<witchController>(); }
    Animator& wanm() { return *witchNode().getComponent<Animator>(); }
    Rigidbody& wrb() { return *witchNode().getComponent<Rigidbody>(); }
    Node& arenaNode(const std::string& name) { return *tw->find("/Arena/" + name); }
    ParticleSystem& particles(const std::string& name) {
        return *arenaNode(name).getComponent<ParticleSystem>();
    }
    // Reads the emission of the second material, not its base colour, because that is where the
    // stage colours of the ball are expected.
    Color ballGlow() { return arenaNode("Ball").getComponent<MeshRenderer>()->material(1)->emission; }
    // Steps until her "attack" bool is set (at most limit s); seconds it took.
    double untilAttack(double limit, double dt = 1.0 / 60.0) {
        // Measures world time, not real time. If "attack" is already set the loop does not run and
        // the result is 0, so callers clear the bool first when they want a fresh wait.
        const double t0 = world().time().time();
        while (!wanm().getBool("attack") && world().time().time() - t0 < limit) tw->step(1, dt);
        // The result can be late by up to one step of dt. If the attack never comes it is about
        // the limit, so callers choose a limit outside the range they accept.
        return world().time().time() - t0;
    }
};

TEST_F(Witch, FacesTheCharacterEveryFrameAndEqualZFacesMinusZ) {
    struct Case {
        const char* name;
        float witchZ;
        float yaw;
    };
    // Only two yaws are possible: 270 when the character's z is greater than hers, otherwise 90.
    // The third case pins down the tie, which counts as the character being behind.
    for (const Case c :
         {Case{"character ahead", -10, 270}, Case{"character behind", 10, 90}, Case{"same z", 0, 90}}) {
        SCOPED_TRACE(c.name);
        loadWith(c.witchZ);
        // Beside the character in depth (clear of its body) at exactly its z; she turns before she backs
        // away.
        if (c.witchZ == 0) witchNode().setPosition({3, 0, pos().z});
        tw->step(1);
        EXPECT_NEAR(witchNode().eulerAngles().y, c.yaw, 0.01);
    }
}

// Distances are measured from her origin to the character's; both stand at y = 0.
TEST_F(Witch, StageOneBacksAwayStrictlyWithinFiveAndStageTwoAttacksStrictlyWithinSeven) {
    // acts says whether she should react at this distance: by moving away in stage 1, by setting
    // "attack" in stage 2.
    struct Case {
        const char* name;
        int stage;
        float distance;
        bool acts;
    };
    // Each limit is tried just inside and exactly on it, so a change from < to <= would fail the
    // cases at 5 and 7.
    for (const Case c : {Case{"stage 1 at 4.9", 1, 4.9f, true}, Case{"stage 1 at 5", 1, 5, false},
                         Case{"stage 2 at 6.9", 2, 6.9f, true}, Case{"stage 2 at 7", 2, 7, false}}) {
        SCOPED_TRACE(c.name);
        loadWith(-c.distance);
        // In stage 2 her start point is behind her, so that the advance does not blur the attack rule.
        arenaNode("StartPoint").setPosition({0, 0, 0});
        wanm().setInteger("stage", c.stage);
        tw->step(1);
        if (c.stage == 1) {
            // The impulse is given in the first frame; the extra frames let physics turn it into a
            // visible change of position.
            tw->step(3);
            // The character is at z 0 and she is on the negative side, so backing away makes z
            // smaller: from -4.9 she has to get below -4.901. The 0.001 keeps rounding from
            // counting as movement.
            EXPECT_EQ(witchNode().position().z < -c.distance - 0.001f, c.acts) << witchNode().position().z;
        } else {
            EXPECT_EQ(wanm().getBool("attack"), c.acts);
        }
    }
}

TEST_F(Witch, StageOneImpulsesComeOncePerFrameNotPerPhysicsStep) {
    // At 4 units she is inside the stage 1 limit of 5, so she pushes herself away in the very
    // first frame.
    loadWith(-4);
    // Frames twice as long as the physics step: two steps a frame, still one impulse.
    const float vz0 = wrb().velocity().z;
    // One impulse of 1 on a mass of 1 changes the velocity by -1. An impulse per physics step
    // would give -2, far outside the tolerance of 0.05.
    tw->step(1, 0.04);
    EXPECT_NEAR(wrb().velocity().z - vz0, -1.0f, 0.05f) << "one impulse of 1 on a body of mass 1";
}

TEST_F(Witch, StageTwoAdvancesOnlyWhileBeyondTheStartPointAndNothingPushesHerBack) {
    loadWith(10);  // she advances from +10 towards the character at 0 and her start point at 6
    arenaNode("StartPoint").setPosition({0, 0, 6});
    // Setting the animator's integer is enough to get the stage 2 movement; the repainting done by
    // statechange is not needed here.
    wanm().setInteger("stage", 2);
    // The cap of 600 frames ends the loop if she never moves, and the assertion after it then
    // reports the failure.
    for (int i = 0; i < 600 && witchNode().position().z > 6; ++i) tw->step(1);
    ASSERT_LE(witchNode().position().z, 6.0f) << "she reached her start point";
    // Taken just after she has passed the point. Any later push, forwards or backwards, would show
    // up as a difference from this speed.
    const float passedAt = wrb().velocity().z;
    EXPECT_LT(passedAt, 0) << "moving towards the character";
    tw->step(20);
    EXPECT_NEAR(wrb().velocity().z, passedAt, 0.02f) << "no further impulse, none backwards";
    EXPECT_LT(witchNode().position().z, 6.0f);
}

TEST_F(Witch, StageOneWaitsAreWholeSecondsAveragingTwo) {
    loadWith(-20);
    double total = 0;
    const int draws = 300;
    // A fixed seed makes the 300 draws the same on every run, so the check of the average cannot
    // fail by chance.
    world().random().seed(7);
    for (int i = 0; i < draws; ++i) {
        // The bool is still set from the previous draw; without clearing it untilAttack would
        // return 0 at once.
        wanm().setBool("attack", false);
        wc().activ();
        // Steps of 0.1 s: a whole-second wait ends on a step boundary.
        const double wait = untilAttack(30, 0.1);
        ASSERT_NEAR(wait, std::round(wait), 0.01) << "draw " << i;
        // The shortest wait allowed is one second, so a draw of zero fails here even though it is
        // a whole number.
        ASSERT_GE(wait, 0.99);
        total += wait;
    }
    // With 300 draws, the tolerance accepts a total between 525 and 675 seconds.
    EXPECT_NEAR(total / draws, 2.0, 0.25);
}

TEST_F(Witch, TheBeamStaysThreeSecondsThenTheStageOneLoopResumes) {
    loadWith(-20);
    wc().activ();
    untilAttack(30);
    // Called by hand in place of the clip event. The checks that follow are at 0.45, 0.55, 2.95
    // and 3.05 s after this call, just before and just after the 0.5 s and 3 s marks.
    wc().attack3();
    EXPECT_TRUE(arenaNode("Beam").activeSelf());
    EXPECT_FALSE(wc().startattack) << "the loop waits for the beam";
    tw->run(0.45);
    EXPECT_TRUE(wanm().getBool("attack"));
    tw->run(0.1);
    EXPECT_FALSE(wanm().getBool("attack")) << "the attack bool drops after 0.5 s";
    tw->run(2.4);
    EXPECT_TRUE(arenaNode("Beam").activeSelf());
    tw->run(0.1);
    EXPECT_FALSE(arenaNode("Beam").activeSelf()) << "the beam goes after 3 s";
    EXPECT_TRUE(wc().startattack);
    // The bool was seen to be false above, so this waits for a new attack. If none came, the
    // result would reach 60 and fail.
    EXPECT_LT(untilAttack(60), 60) << "and the loop attacks again";
}

TEST_F(Witch, StageChangesRepaintTheArenaAndOnlyStageThreeTouchesTheGlowFramesColourAndClip) {
    loadWith(-20);
    wc().activ();
    // A stage change has two halves: changeattack sets the animator's parameters and statechange,
    // called afterwards, clears "changestate" and repaints the arena.
    wc().changeattack();
    EXPECT_EQ(wanm().getInteger("stage"), 2);
    EXPECT_TRUE(wanm().getBool("changestate"));
    EXPECT_FALSE(wanm().getBool("attack"));
    wc().statechange();
    EXPECT_FALSE(wanm().getBool("changestate"));
    EXPECT_FALSE(wc().startattack) << "the stage-1 loop ends at its next pass";
    EXPECT_EQ(count("witch", "stage 2"), 1);

    Node& frame = arenaNode("GlowFrame");
    EXPECT_TRUE(frame.activeSelf());
    EXPECT_EQ(frame.getComponent<RawImage>()->color, kFrameColour) << "stage 2 leaves the frame's colour";
    EXPECT_FALSE(frame.getComponent<Animation>()->isPlaying()) << "and does not play its clip";
    EXPECT_FALSE(arenaNode("Probe").activeSelf());
    // Has to stop the test on null, because the next line reads the name through this pointer.
    ASSERT_NE(RenderSettings::current(world()).customReflection, nullptr);
    EXPECT_EQ(RenderSettings::current(world()).customReflection->name, "materials/test_s2");
    EXPECT_EQ(ballGlow(), Color(2, 0.4f, 0, 1));
    EXPECT_EQ(arenaNode("Light").getComponent<Light>()->color, Color(1, 0.3f, 0.2f, 1));
    // The flame light takes its stage colour in the material's base colour, whereas the ball and
    // the flames take theirs in the emission.
    EXPECT_EQ(arenaNode("FlameLight").getComponent<MeshRenderer>()->material()->color,
              Color(0.9f, 0.3f, 0.1f, 1));
    EXPECT_EQ(particles("Smoke0").colorOverLifetime.evaluate(0), Color(1, 0, 0, 1));
    EXPECT_EQ(particles("Glow0").colorOverLifetime.evaluate(0), Color(1, 0.5f, 0, 1));
    // The start colour matches the first key of the smoke gradient (1, 0, 0); the separate flame
    // colour (1, 0.2, 0) goes to the material's emission.
    EXPECT_EQ(particles("Flame0").startColor, Color(1, 0, 0, 1));
    EXPECT_EQ(particles("Flame0").material()->emission, Color(1, 0.2f, 0, 1));
    // Entry i of the three lists belongs together and the loop runs over the smokes: the second flame and
    // glow keep their look.
    EXPECT_EQ(particles("Flame1").startColor, Color::white());
    EXPECT_TRUE(particles("Glow1").colorOverLifetime.keys.empty());

    // Stage 2 left the frame showing. Hiding it again makes the later check prove that stage 3
    // shows it by itself.
    frame.setActive(false);
    wc().lastattackchange();
    EXPECT_EQ(wanm().getInteger("stage"), 3);
    wc().statechange();
    EXPECT_EQ(count("witch", "stage 3"), 1);
    EXPECT_TRUE(frame.activeSelf());
    EXPECT_EQ(frame.getComponent<RawImage>()->color, Color(1, 0, 0, 1));
    EXPECT_TRUE(frame.getComponent<Animation>()->isPlaying());
    EXPECT_EQ(RenderSettings::current(world()).customReflection->name, "materials/test_s3");
    EXPECT_EQ(ballGlow(), Color(0, 0.6f, 2, 1));
    EXPECT_EQ(arenaNode("Light").getComponent<Light>()->color, Color(0.3f, 0.3f, 1, 1));
    EXPECT_EQ(particles("Smoke0").colorOverLifetime.evaluate(0), Color(0, 0, 1, 1));
    EXPECT_EQ(particles("Flame0").material()->emission, Color(0.2f, 0.4f, 1, 1));
}

TEST_F(Witch, StageThreeAttacksEveryFourToSixPointTwoSeconds) {
    loadWith(-20);
    // Goes straight from stage 1 to stage 3, which works because lastattackchange sets the stage
    // number itself.
    wc().lastattackchange();
    wc().statechange();
    for (int i = 0; i < 12; ++i) {
        wanm().setBool("attack", false);
        // The limit of 10 lies above the longest accepted wait, so a missing attack fails the
        // upper bound instead of hanging. The margin of 0.02 covers one frame of 1/60 s, about
        // 0.017.
        const double wait = untilAttack(10);
        EXPECT_GE(wait, 4 - 0.02);
        EXPECT_LE(wait, 6.2 + 0.02);
    }
}

TEST_F(Witch, AfterDeathNothingOfHerRunsAndTheFinishOpens) {
    loadWith(-20);
    wc().lastattackchange();
    wc().statechange();
    Node& frame = arenaNode("GlowFrame");
    // The change to stage 3 has already shown the frame, so it is hidden here to prove that death
    // shows it again.
    frame.setActive(false);
    wc().death();
    EXPECT_EQ(count("witch", "dead"), 1);
    EXPECT_FALSE(witchNode().activeSelf());
    EXPECT_TRUE(arenaNode("End").activeSelf());
    EXPECT_TRUE(frame.activeSelf());
    EXPECT_TRUE(frame.getComponent<Animation>()->isPlaying()) << "the frame flashes";
    EXPECT_TRUE(tw->find("/Camera/Music")->getComponent<shutup>()->shutnow) << "the music fades";
    EXPECT_TRUE(arenaNode("DeathCry").getComponent<AudioSource>()->isPlaying());

    wanm().setBool("attack", false);
    // Kept before the character moves, as the reference for the last check.
    const Quat facing = witchNode().rotation();
    // Moves the character from z 0 to the other side of the witch at -20. If she still turned, her
    // yaw would change from 270 to 90.
    place({0, 0, -30});
    player().setPosition({0, 0, -30});
    // Fifteen seconds is more than twice the longest stage 3 wait of 6.2 s, so a loop that was
    // still running would have set "attack" by now.
    tw->run(15);
    EXPECT_FALSE(wanm().getBool("attack")) << "the stage-3 loop has ended";
    EXPECT_EQ(witchNode().rotation(), facing) << "she no longer turns";
}

TEST_F(Witch, AThrowStartsAFireBallWhereAndHowTheThrowPointSays) {
    // The throw point does not depend on where she stands: she is at z -20, but the ball has to
    // appear at the arena's ThrowFrom, at z -9.
    loadWith(-20);
    wc().attack2();
    tw->step(1);
    Node* ball = tw->find("/FireBall");
    ASSERT_NE(ball, nullptr);
    // The template is a bare node with nothing to move it, so after one frame the ball still has
    // the position and the 90 degree pitch of the throw point.
    EXPECT_NEAR(glm::length(ball->position() - Vec3(0, 1.5f, -9)), 0, 1e-4);
    EXPECT_NEAR(ball->eulerAngles().x, 90, 0.01);
}

TEST_F(Witch, TheOrbWaitsWhereItWasMadeUntilReleasedTowardsTheCharacter) {
    loadWith(-20);
    wc().attack1();
    // temp keeps hold of the orb between attack1, which makes it, and attack1release, which sends
    // it off.
    Node* orb = wc().temp.get();
    ASSERT_NE(orb, nullptr);
    auto* mover = orb->getComponent<finalattack>();
    ASSERT_NE(mover, nullptr);
    // The orb is held by keeping its mover disabled; releasing it means turning it and enabling
    // that component.
    EXPECT_FALSE(mover->enabled());
    tw->run(1);
    EXPECT_NEAR(glm::length(orb->position() - Vec3(0, 2.5f, -9)), 0, 1e-4) << "held still, unturned";
    EXPECT_NEAR(glm::length(orb->eulerAngles()), 0, 1e-3);
    wc().attack1release();
    EXPECT_TRUE(mover->enabled());
    // The direction runs from the orb at height 2.5 to the character, so it points downwards as
    // well as along z. A dot product above 0.999 allows an error of about 2.5 degrees.
    const Vec3 towards = glm::normalize(pos() - orb->position());
    EXPECT_GT(glm::dot(orb->forward(), towards), 0.999f);
    tw->step(6);
    // The character is at z 0, so flying towards it makes z grow from -9.
    EXPECT_GT(orb->position().z, -9) << "it flies at the character";
}

}  // namespace
}  // namespace gloam

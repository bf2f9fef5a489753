/*
 * Drives state graphs given as JSON and compares the Animator's state, the posed nodes and the
 * probe's recorded calls with values worked out from the frame count. A test writes its controller
 * inline, spawnHero stores it and loads a Hero that uses it, and step advances the graph. Steps
 * without a delta are a sixtieth of a second, so 30 of them make 0.5 s. Warnings at run time are
 * collected by CapturedDiagnostics, which must be alive before the action that causes them. Errors
 * in the data surface as a LoadError instead, and the last two tests look at its text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "engine/anim/ClipBinding.h"

using namespace gloam;
using gloam::test::AnimProbe;
using gloam::test::CapturedDiagnostics;
using nlohmann::json;

namespace {

// A node "Hero" with an Animator on the given controller, an AnimProbe, and children Arm, Eye, Body.
Node* spawnHero(test::TestWorld& tw, const json& controller, const json& animatorExtra = json::object(),
                Vec3 euler = Vec3(0)) {
    test::registerAnimProbes();
    // The controller has to be stored before the load, because the scene refers to it by name and
    // a missing one stops the load.
    tw->assets().putJson("controllers/test_anim", controller);
    json animator{{"type", "Animator"}, {"controller", "controllers/test_anim"}};
    // update replaces keys that already exist, so an extra field wins over the two defaults above.
    animator.update(animatorExtra);
    tw.load(json{{"version", 1},
                 {"nodes",
                  {{{"name", "Hero"},
                    {"euler", {euler.x, euler.y, euler.z}},
                    {"components", {animator, {{"type", "AnimProbe"}}}},
                    {"children",
                     {{{"name", "Arm"}},
                      {{"name", "Eye"}},
                      {{"name", "Body"}, {"components", {{{"type", "ProbeRenderer"}}}}}}}}}}});
    return tw.find("/Hero");
}

// Fixture for tests with a single Hero. Tests that need a fresh world for each case, such as one
// per frame delta, call spawnHero directly.
class AnimatorTest : public ::testing::Test {
  protected:
    // Refreshes hero and probe together with the returned Animator, so the three belong to the
    // same load.
    Animator* spawn(const json& controller, const json& animatorExtra = json::object(),
                    Vec3 euler = Vec3(0)) {
        hero = spawnHero(tw, controller, animatorExtra, euler);
        probe = hero->getComponent<AnimProbe>();
        return hero->getComponent<Animator>();
    }

    test::TestWorld tw;
    Node* hero = nullptr;
    AnimProbe* probe = nullptr;
};

// Both transitions test the same trigger, so a trigger that outlived its first use would carry the
// graph from A through B to C. C has no way out, which leaves a trigger set there with nothing to
// consume it.
const json kThreeStates = json::parse(R"({
    "parameters": [{"name": "go", "type": "trigger"}],
    "states": [
        {"name": "A", "transitions": [{"to": "B", "conditions": [["go", "If"]]}]},
        {"name": "B", "transitions": [{"to": "C", "conditions": [["go", "If"]]}]},
        {"name": "C"}]})");

}  // namespace

TEST(AnimatorEvents, EventsCallTheOperationWithItsArgumentOncePerPassAtTheirClipTime) {
    const json controller = json::parse(R"({"states": [{"name": "Loop", "clip": {"length": 1, "loop": true,
        "events": [{"time": 0, "method": "ping"}, {"time": 0.25, "method": "hit", "arg": 7},
                   {"time": 0.5, "method": "say", "arg": "half"}]}}]})");
    // Fine frames, coarse frames, and frames long enough to jump over an event.
    for (double dt : {1.0 / 60.0, 0.1, 0.3}) {
        SCOPED_TRACE("frame delta " + std::to_string(dt));
        test::TestWorld tw;
        Node* hero = spawnHero(tw, controller);
        auto* anim = hero->getComponent<Animator>();
        auto* probe = hero->getComponent<AnimProbe>();
        // The cast drops the unfinished frame: 2.6 / 0.3 is 8.67, so 8 frames run and the state
        // reaches 2.4 s. Expected counts are for this reason taken from stateTime() and not from
        // 2.6.
        tw.step(static_cast<int>(2.6 / dt), dt);
        const double t = anim->stateTime();
        ASSERT_GT(t, 2.3);
        // Number of loop passes that have reached the event at clip time `at`. With t = 2.4, the
        // event at 0.25 gives floor(2.15) + 1 = 3 and the one at 0.5 gives floor(1.9) + 1 = 2,
        // since the third pass has not got to 2.5 yet.
        auto passesReached = [&](double at) { return static_cast<int>(std::floor(t - at)) + 1; };
        EXPECT_EQ(probe->count("ping"), passesReached(0));
        EXPECT_EQ(probe->count("hit(7)"), passesReached(0.25));
        EXPECT_EQ(probe->count("say(half)"), passesReached(0.5));
        // Each call arrives in the frame whose advance passed its time.
        int pass = 0;
        for (auto& c : probe->calls) {
            if (c.what != "hit(7)") continue;
            // The recorded time runs on across loops, so the due times are 0.25, 1.25 and 2.25.
            // With frames of 0.3 the second call comes in the frame that ends at 1.5, inside the
            // window from 1.25 to 1.55.
            const double due = pass++ + 0.25;
            EXPECT_GE(c.clipTime, due - 1e-6);
            EXPECT_LT(c.clipTime, due + dt + 1e-6);
        }
    }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheOneTransitionThatFires) {
    Animator* anim = spawn(kThreeStates);
    // The first state listed is current straight after the load, before any frame has run.
    EXPECT_TRUE(anim->isInState("A"));
    anim->setTrigger("go");
    tw.step(1);
    EXPECT_TRUE(anim->isInState("B")) << "A->B took the trigger";
    EXPECT_FALSE(anim->getBool("go")) << "consumed, so B->C does not fire on it as well";
    // Several more frames, because a trigger left over from A->B would move the graph on in one of
    // these and not in the first.
    tw.step(5);
    EXPECT_TRUE(anim->isInState("B"));
    anim->setTrigger("go");
    tw.step(1);
    EXPECT_EQ(anim->currentStateName(), "C");
    // With no transition testing it, a trigger stays set until reset.
    anim->setTrigger("go");
    tw.step(3);
    EXPECT_TRUE(anim->getBool("go"));
    anim->resetTrigger("go");
    EXPECT_FALSE(anim->getBool("go"));
}

TEST_F(AnimatorTest, AnAnyStateTransitionWinsAndConsumesTheSharedTrigger) {
    Animator* anim = spawn(json::parse(R"({
        "parameters": [{"name": "Death", "type": "trigger"}, {"name": "walk", "type": "bool"},
                       {"name": "dead", "type": "bool"}],
        "states": [
            {"name": "Idle", "transitions": [{"to": "Walk", "conditions": [["walk", "If"]]},
                                             {"to": "Hurt", "conditions": [["Death", "If"]]}]},
            {"name": "Walk", "transitions": [{"to": "Idle", "conditions": [["walk", "IfNot"]]}]},
            {"name": "Hurt"}, {"name": "Die"}, {"name": "Gone"}],
        "anyState": [{"to": "Die", "conditions": [{"param": "Death", "mode": "If"}]},
                     {"to": "Gone", "conditions": [["dead", "If"]]}]})"));
    // Idle->Hurt and the any-state transition to Die both test this trigger, so the state reached
    // shows which list is looked at first.
    anim->setTrigger("Death");
    tw.step(1);
    EXPECT_TRUE(anim->isInState("Die"));
    tw.step(1);
    EXPECT_TRUE(anim->isInState("Die")) << "Idle->Hurt never saw the consumed trigger";

    // From any state, and a bool condition does not restart the destination every frame.
    anim->play("Walk");
    // Has to be set before the next step: Walk goes back to Idle as soon as "walk" is false.
    anim->setBool("walk", true);
    tw.step(2);
    ASSERT_TRUE(anim->isInState("Walk"));
    anim->setBool("dead", true);
    tw.step(1);
    ASSERT_TRUE(anim->isInState("Gone"));
    // "dead" stays true, so a transition allowed to enter Gone again would put the state time back
    // near 0 each frame. Ten frames of 1/60 s add about 0.167, which clears the 0.1 asked for.
    const double t = anim->stateTime();
    tw.step(10);
    EXPECT_TRUE(anim->isInState("Gone"));
    EXPECT_GT(anim->stateTime(), t + 0.1);
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheStateToPlayThatFar) {
    Animator* anim = spawn(json::parse(R"({
        "parameters": [{"name": "ready", "type": "bool"}],
        "states": [
            {"name": "Once", "clip": {"length": 0.5}, "transitions": [{"to": "Cycle", "exitTime": 1}]},
            {"name": "Cycle", "clip": {"length": 1, "loop": true},
             "transitions": [{"to": "Twice", "exitTime": 0.5, "conditions": [["ready", "If"]]}]},
            {"name": "Twice", "clip": {"length": 1, "loop": true}, "transitions": [{"to": "End", "exitTime": 2}]},
            {"name": "End"}]})"));
    // Exit times count in lengths of the clip, so 1 means 0.5 s for Once. That transition has no
    // conditions and fires on the exit time alone.
    tw.step(4, 0.1);
    EXPECT_TRUE(anim->isInState("Once")) << "0.4 s of a 0.5 s clip";
    tw.step(1, 0.1);
    EXPECT_TRUE(anim->isInState("Cycle")) << "left exactly when the clip ended";

    // Cycle's time starts at 0 in the frame that entered it, so these two frames bring it to 0.2
    // and its exit point at 0.5 is three frames ahead.
    tw.step(2, 0.1);
    anim->setBool("ready", true);  // at 0.2: the condition holds, the exit point is still ahead
    tw.step(2, 0.1);
    EXPECT_TRUE(anim->isInState("Cycle"));
    tw.step(1, 0.1);
    EXPECT_TRUE(anim->isInState("Twice")) << "left at normalised time 0.5";

    // Twice leaves at 2 × 1 s, which is frame 20. The loop's normalised time must count whole
    // passes for this; wrapped to 0..1 it would never reach 2.
    tw.step(19, 0.1);
    EXPECT_TRUE(anim->isInState("Twice")) << "an exit time of 2 waits for two passes of the loop";
    tw.step(1, 0.1);
    EXPECT_TRUE(anim->isInState("End"));
}

TEST_F(AnimatorTest, SpeedZeroFreezesThePoseAndTimeScaleZeroStopsNormalAnimators) {
    Animator* anim = spawn(json::parse(R"({"states": [{"name": "Lift", "clip": {"length": 2, "loop": true,
        "tracks": [{"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [2, [0, 20, 0]]]}]}}]})"));
    Node* arm = hero->find("Arm");
    // The arm rises 20 units in 2 s. Half a second gives 5, and the later checks follow from the
    // same rate: 10 at 1.0 s and 15 at 1.5 s.
    tw.step(30);
    EXPECT_NEAR(arm->localPosition().y, 5.0f, 1e-3f);

    anim->speed = 0;
    arm->setLocalPosition(Vec3(0, 99, 0));  // the frozen pose is still applied over outside changes
    tw.step(60);
    EXPECT_NEAR(arm->localPosition().y, 5.0f, 1e-3f);
    EXPECT_NEAR(anim->stateTime(), 0.5, 1e-4);

    anim->speed = 1;
    tw.step(30);
    EXPECT_NEAR(arm->localPosition().y, 10.0f, 1e-3f) << "resumes from the frozen time";

    tw->time().setTimeScale(0);
    tw.step(30);
    EXPECT_NEAR(arm->localPosition().y, 10.0f, 1e-3f);
    // The switch does not make up for the 30 frames spent at time scale 0: the arm continues from
    // 10 and reaches 15, not 20.
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    tw.step(30);
    EXPECT_NEAR(arm->localPosition().y, 15.0f, 1e-3f) << "unscaled animators play through a pause";
}

TEST_F(AnimatorTest, DisablingAndSwappingTheControllerKeepThePoseAndRestartTheGraph) {
    Animator* anim = spawn(json::parse(R"({
        "parameters": [{"name": "walk", "type": "bool"}, {"name": "stage", "type": "int", "default": 1}],
        "states": [{"name": "Idle", "clip": {"length": 1, "loop": true,
                        "tracks": [{"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}]},
                    "transitions": [{"to": "Walk", "conditions": [["walk", "If"]]}]},
                   {"name": "Walk"}]})"));
    Node* arm = hero->find("Arm");
    tw.step(15);
    anim->setEnabled(false);
    const double t = anim->stateTime();
    tw.step(10);
    EXPECT_EQ(anim->stateTime(), t) << "a disabled animator does not advance";
    anim->setEnabled(true);
    tw.step(1);
    EXPECT_GT(anim->stateTime(), t);

    // Kept so that the same graph can be handed back after the swap to null.
    const auto graph = anim->runtimeAnimatorController();
    anim->setBool("walk", true);
    anim->setInteger("stage", 3);
    tw.step(1);
    ASSERT_TRUE(anim->isInState("Walk"));
    // Walk has no clip, so the arm keeps the height that Idle last gave it. The later comparison
    // is exact because nothing may write the arm while there is no graph.
    const float y = arm->localPosition().y;

    // Begins just before the swap, so the final check on messages covers the removal, the ignored
    // write and the frames without a graph.
    CapturedDiagnostics diag;
    anim->setRuntimeAnimatorController(nullptr);
    EXPECT_EQ(anim->currentStateName(), "");
    anim->setBool("walk", false);  // ignored quietly: game code keeps writing during a swap
    EXPECT_FALSE(anim->getBool("walk"));
    tw.step(5);
    EXPECT_EQ(arm->localPosition().y, y) << "the pose stays while there is no graph";
    EXPECT_TRUE(diag.messages.empty());

    // Giving back the graph does not resume it. The state is Idle again although Walk was current,
    // and "stage" returns from 3 to its default of 1.
    anim->setRuntimeAnimatorController(graph);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->getBool("walk"));
    EXPECT_EQ(anim->getInteger("stage"), 1) << "parameters start again from their defaults";
}

TEST_F(AnimatorTest, ClipsKeyActiveFlagsMaterialsComponentFlagsAndFields) {
    Animator* anim = spawn(json::parse(R"({"states": [{"name": "Show", "clip": {"length": 1, "tracks": [
        {"path": "Eye", "property": "active", "keys": [[0, true], [0.5, false]]},
        {"path": "Body", "property": "materialFloat", "name": "value", "keys": [[0, 0], [1, 1]]},
        {"path": "Body", "property": "materialColor", "name": "_EmissionColor", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]},
        {"path": "Body", "property": "enabled", "component": "ProbeRenderer", "keys": [[0, true], [0.9, false]]},
        {"path": "", "property": "field", "component": "AnimProbe", "name": "level", "keys": [[0, 0], [1, 10]]},
        {"path": "Arm", "property": "euler", "keys": [[0, [0, 0, 0]], [1, [0, 180, 0]]], "interpolation": "step"}
    ]}}]})"));
    (void)anim;
    Node* body = hero->find("Body");
    auto* renderer = body->getComponent<test::ProbeRenderer>();
    // At 0.75 the tracks that run from 0 to 1 stand at 0.75, and "level", which runs to 10, at
    // 7.5. The Eye's key at 0.5 has passed and the renderer's at 0.9 has not, so the first is off
    // and the second still on.
    tw.step(45);  // 0.75 s
    EXPECT_FALSE(hero->find("Eye")->activeSelf());
    EXPECT_NEAR(renderer->material.getFloat("value"), 0.75f, 1e-3f);
    EXPECT_NEAR(renderer->material.emission.r, 0.75f, 1e-3f);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_NEAR(probe->level, 7.5f, 1e-3f);
    EXPECT_NEAR(hero->find("Arm")->localEulerAngles().y, 0.0f, 1e-3f) << "step keys hold until the next key";

    // Flags are written when the clip changes them, so game code may own them in between.
    hero->find("Eye")->setActive(true);
    tw.step(15);  // 1.0 s: the clip holds its last pose
    EXPECT_TRUE(hero->find("Eye")->activeSelf());
    EXPECT_FALSE(renderer->enabled());
    EXPECT_NEAR(probe->level, 10.0f, 1e-3f);
    EXPECT_NEAR(hero->find("Arm")->localEulerAngles().y, 180.0f, 1e-2f);
}

TEST_F(AnimatorTest, RootMotionMovesTheNodeAlongItsOwnAxesAndOtherwiseSetsIt) {
    const json controller = json::parse(R"({"states": [{"name": "Walk", "clip": {"length": 1, "loop": true,
        "tracks": [{"path": "", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 1]]]}]}}]})");
    // The Hero is turned by 180 degrees, so a stride along the clip's +z carries it towards the
    // world's -z. A version that added the stride in world axes would end at 12.5 instead of 7.5.
    spawn(controller, {{"applyRootMotion", true}}, Vec3(0, 180, 0));  // facing -z
    hero->setPosition(Vec3(0, 0, 10));
    // 25 frames of 0.1 cross the loop's end twice. The jump of the track from 1 back to 0 must not
    // be taken as a step backwards, or the completed strides would be lost.
    tw.step(25, 0.1);
    EXPECT_NEAR(hero->position().z, 10.0f - 2.5f, 1e-3f)
        << "two and a half cycles, each adding its whole stride";
    EXPECT_NEAR(hero->position().x, 0.0f, 1e-4f);

    Animator* anim = hero->getComponent<Animator>();
    anim->applyRootMotion = false;
    // The clip reaches 2.6 s, which is 0.6 into its third pass. The track now writes the local
    // position itself, so neither the start at z = 10 nor the node's rotation plays a part.
    tw.step(1, 0.1);
    EXPECT_NEAR(hero->localPosition().z, 0.6f, 1e-3f) << "without root motion the track sets the position";
}

TEST_F(AnimatorTest, PlayJumpsToANamedStateAndBadNamesAreReportedOnce) {
    Animator* anim = spawn(kThreeStates);
    // play takes effect at once, with no frame in between, and puts the state time at 0.
    anim->play("C");
    EXPECT_TRUE(anim->isInState("C"));
    EXPECT_EQ(anim->stateTime(), 0.0);

    CapturedDiagnostics diag;
    anim->play("Fade In");
    EXPECT_TRUE(anim->isInState("C"));
    EXPECT_TRUE(diag.contains("no state \"Fade In\""));
    anim->setBool("nothing", true);
    // The repeated name adds no message. The three come from "Fade In", "nothing" and the float
    // write to the trigger "go".
    anim->setBool("nothing", true);
    anim->setFloat("go", 1.0f);
    EXPECT_EQ(diag.messages.size(), 3u) << "one warning per name, not one per frame";
    EXPECT_TRUE(diag.contains("\"go\" is a trigger, not a float"));
}

TEST_F(AnimatorTest, EventsWithoutAFittingReceiverWarnAndAnEventMayDisableItsAnimator) {
    // Created before spawn, so warnings are caught whether they arise while the scene loads or in
    // a later frame.
    CapturedDiagnostics diag;
    Animator* anim =
        spawn(json::parse(R"({"states": [{"name": "S", "clip": {"length": 1, "loop": true, "events": [
        {"time": 0.1, "method": "hit", "arg": "seven"},
        {"time": 0.2, "method": "nobodyHasThis"},
        {"time": 0.3, "method": "stopAnimator"},
        {"time": 0.3, "method": "ping"}]}}]})"));
    // The first two events produce a warning and no call, which is why the probe lists just the
    // last two. Both of those are due at 0.3 and fire in the order in which they are listed.
    tw.step(5, 0.1);
    EXPECT_TRUE(diag.contains("AnimProbe.hit takes an int"));
    EXPECT_TRUE(diag.contains("\"nobodyHasThis\""));
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"stopAnimator", "ping"}))
        << "the frame's remaining events still fire after one disables the animator";
    EXPECT_FALSE(anim->enabled());
    const double t = anim->stateTime();
    tw.step(3, 0.1);
    EXPECT_EQ(anim->stateTime(), t);
    // The state resumes at 0.3, right on the two events it has already fired. Moving to 0.4 must
    // treat 0.3 as passed, or both would be called again.
    anim->setEnabled(true);
    tw.step(1, 0.1);
    EXPECT_EQ(probe->calls.size(), 2u) << "nothing fires twice when it runs again";
}

TEST_F(AnimatorTest, AnEventThatChangesStateOrControllerEndsTheOldStatesEvents) {
    // The animator's own "play" is an operation like any other, so a clip may jump the graph.
    Animator* anim = spawn(json::parse(R"({"states": [
        {"name": "A", "clip": {"length": 1, "events": [{"time": 0.1, "method": "play", "arg": "B", "component": "Animator"},
                                                       {"time": 0.1, "method": "ping"}]}},
        {"name": "B", "clip": {"length": 1, "events": [{"time": 0, "method": "hit", "arg": 2},
                                                       {"time": 0.2, "method": "dropController"},
                                                       {"time": 0.2, "method": "ping"}]}}]})"));
    // A's first event moves the graph to B in the middle of the frame. B's own event at time 0
    // waits for the next advance, so the probe is still empty here.
    tw.step(1, 0.1);
    EXPECT_TRUE(anim->isInState("B"));
    EXPECT_TRUE(probe->calls.empty()) << "A's later event belongs to the state that was left";
    // B runs through 0.1, 0.2 and 0.3. "hit" comes first, and at 0.2 dropController removes the
    // graph before the "ping" due at the same time can fire.
    tw.step(3, 0.1);
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"hit(2)", "dropController"}));
    EXPECT_EQ(anim->runtimeAnimatorController(), nullptr);
}

TEST_F(AnimatorTest, MissingChildrenAreReportedAndSkipped) {
    CapturedDiagnostics diag;
    spawn(json::parse(R"({"states": [{"name": "S", "clip": {"length": 1, "tracks": [
        {"path": "Tail", "property": "active", "keys": [[0, false]]},
        {"path": "Arm", "property": "scale", "keys": [[0, [2, 2, 2]]]}]}}]})"));
    // One frame is enough, since both tracks have a single key at 0. The missing child costs just
    // its own track, and the Arm is still scaled.
    tw.step(1);
    EXPECT_TRUE(diag.contains("track on \"Tail\": no such child"));
    EXPECT_EQ(hero->find("Arm")->localScale(), Vec3(2.0f));
}

TEST(AnimatorControllerData, BadControllersAreRejectedWithTheReason) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each entry is meant to break one rule, and the text beside it is the part of the message
    // that tells the reader which. A self-transition with neither a condition nor an exit time,
    // for example, could fire in each frame, so it is refused when the data is read.
    const Case cases[] = {
        {R"({"states": []})", "non-empty \"states\""},
        {R"({"states": [{"name": "A", "transitions": [{"to": "Nope", "exitTime": 1}]}]})",
         "no state \"Nope\""},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [["x", "If"]]}]}]})",
         "no parameter \"x\""},
        {R"({"parameters": [{"name": "f", "type": "float"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [["f", "If"]]}]}]})",
         "does not apply to the float parameter"},
        {R"({"parameters": [{"name": "f", "type": "float"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [["f", "Equals", 1]]}]}]})",
         "needs an int parameter"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})", "would fire every frame"},
        {R"({"parameters": [{"name": "t", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
         "cannot default to"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "appears twice"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "colour", "keys": [[0, 1]]}]}}]})",
         "unknown property \"colour\""},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "position",
             "keys": [[1, [0, 0, 0]], [0, [0, 0, 0]]]}]}}]})",
         "keys must be in time order"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "position", "keys": [[0, 5]]}]}}]})",
         "expected a list of 3 numbers"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "method": "m"}]}}]})",
         "lies after the clip's length"},
        {R"({"states": [{"name": "A", "clip": "walk"}]})", "clip \"walk\" is not among \"clips\""},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "no state \"B\" to start in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            // Parses the controller directly, without a world or a scene. The second argument is
            // the name the error message must repeat.
            AnimatorController::fromJson(json::parse(c.json), "controllers/bad", nullptr);
            // Does not leave the loop, so one accepted controller still lets the remaining cases
            // run.
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("controllers/bad"), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorTest, AMissingControllerStopsTheSceneLoadNamingIt) {
    try {
        tw.load(json::parse(R"({"version": 1, "nodes": [{"name": "Z",
            "components": [{"type": "Animator", "controller": "controllers/test_missing"}]}]})"));
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        // The message must give the asset that is missing and the component field that asked for
        // it, so the scene can be corrected from the text alone.
        EXPECT_NE(std::string(e.what()).find("test_missing"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Animator.controller"), std::string::npos) << e.what();
    }
}

// Pressure buttons and their doors, the cannon's button, explosions, breakable boxes and the crate the boss
// smashes, through the real engine: bodies are moved into and out of the trigger volumes as a crate or the
// character would be.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/assets/Template.h"
#include "engine/physics/Rigidbody.h"
#include "mechanics/buttonAction.h"
#include "mechanics/buttonControl.h"
#include "mechanics/canonbuttoncontrol.h"
#include "player/PlayerControllerTest.h"

namespace gloam {
namespace {

using nlohmann::json;
using test::box;
using test::TestWorld;

// Tests here describe a scene as JSON, load it into a TestWorld and let two steps pass before
// anything moves. They then teleport kinematic weights in and out of trigger volumes and read the
// outcome from node positions, active flags and logged events. Weights start at y = 10, clear of
// the triggers, so contact begins only when a test asks for it. The explosion test differs: it
// builds on the player fixture and instantiates a template among its targets.
json sensorBox(const std::string& name, Vec3 pos, json component) {
    json n = box(name, pos, {1, 0.5f, 1}, {{"components", {component}}});
    // The flag is written to component 0, so this relies on box placing its collider ahead of the
    // components passed in.
    n["components"][0]["isTrigger"] = true;
    return n;
}

// A kinematic body that a test moves about: it enters and leaves trigger volumes at the next physics step.
json weight(const std::string& name, const std::string& tag, Vec3 pos, bool withBody = true) {
    json extra = {{"tag", tag}};
    // Being kinematic, the body ignores gravity and stays wherever a test puts it, even at y = 10.
    // The outermost braces make an array holding one component object.
    if (withBody) extra["components"] = {{{"type", "Rigidbody"}, {"isKinematic", true}}};
    return box(name, pos, {0.5f, 0.5f, 0.5f}, extra);
}

// The button sits at the origin and drives a door that rests at y = 1 and opens to y = 4. Two of
// the three weights carry a body; Leaf has a collider only.
class PressureButton : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.load(
            {{"version", 1},
             {"nodes",
              {sensorBox("Button", {0, 0, 0},
                         {{"type", "buttonControl"}, {"action", "/Door:buttonAction"}, {"pressposz", -0.2}}),
               {{"name", "Door"},
                {"position", {0, 1, 5}},
                {"components", {{{"type", "buttonAction"}, {"pos", 4}}}}},
               weight("Crate", "Moveable", {0, 10, 0}),
               weight("Devil", "Player", {0, 10, 3}),
               weight("Leaf", "Untagged", {0, 10, 6}, false)}}});
        tw.step(2);
    }
    // Works for root nodes only, as the name is appended to "/", and the node must exist because
    // the result is used unchecked. Step the world afterwards, or the trigger won't have noticed
    // the move.
    void moveTo(const char* name, Vec3 p) { tw.find(std::string("/") + name)->setPosition(p); }
    float doorY() { return tw.find("/Door")->localPosition().y; }
    float buttonZ() { return tw.find("/Button")->localPosition().z; }
    TestWorld tw;
};

TEST_F(PressureButton, HoldsTheDoorWhileWeighedAndLetsGoAtOnce) {
    moveTo("Leaf", {0, 0, 0});
    tw.step(10);
    EXPECT_EQ(doorY(), 1) << "a collider without a body of its own presses nothing";

    moveTo("Crate", {0, 0, 0});
    // Long enough for both easings to settle within 0.01: the door's 3 units shrink to 0.8 of
    // themselves each step and need 26 steps, the button's 0.2 shrinks to 0.9 and needs 29.
    tw.run(2);
    EXPECT_NEAR(doorY(), 4, 0.01) << "open, a fifth of the way each step";
    EXPECT_NEAR(buttonZ(), -0.2, 0.01) << "the button pressed in, a tenth of the way each step";

    moveTo("Devil", {0, 0, 0.2f});
    tw.step(3);
    moveTo("Devil", {0, 10, 3});  // the character steps off while the crate stays
    tw.step(3);
    // Compared exactly, because the release sets the position in one go instead of easing it back.
    EXPECT_EQ(buttonZ(), 0) << "the button springs up at once";
    EXPECT_LT(doorY(), 3.5) << "and the door closes though the crate still stands there";
}

TEST_F(PressureButton, AHalfOpenDoorSlidesBackFromWhereItIs) {
    moveTo("Crate", {0, 0, 0});
    // Opening by a fifth of the rest each step puts the door at 1.6 after one step, 2.46 after
    // three and 3.02 after five.
    tw.step(5);  // a few steps: part of the way up
    moveTo("Crate", {0, 10, 0});
    tw.step(2);  // the leaving is seen at the next physics step
    const float from = doorY();
    // Both bounds guard the check below: a door already at either end would not show where the
    // slide back starts from.
    ASSERT_GT(from, 1.2f);
    ASSERT_LT(from, 3.8f);
    bool monotone = true;
    float last = from;
    for (int i = 0; i < 120; ++i) {
        tw.step();
        // The small allowance absorbs float rounding; a real upward move is far larger.
        monotone = monotone && doorY() <= last + 1e-6f;
        last = doorY();
    }
    EXPECT_TRUE(monotone) << "straight back down, never up first";
    EXPECT_NEAR(last, 1, 1e-3);
}

TEST(CannonButton, FiresOnceAfterACrateRestsForMoreThanFourAndAHalfSeconds) {
    TestWorld tw;
    json button = sensorBox("Button", {0, 0, 0},
                            {{"type", "canonbuttoncontrol"}, {"eff", "/Flash"}, {"ball", "/Ball"}});
    tw.load({{"version", 1},
             {"nodes",
              {button,
               {{"name", "Flash"}, {"active", false}},
               {{"name", "Ball"}, {"active", false}},
               weight("Crate", "Moveable", {0, 10, 0}),
               weight("Devil", "Player", {0, 10, 3})}}});
    std::vector<std::string> log;
    // Set after loading, so only events from the run itself are collected. The lambda holds a
    // reference to the local log.
    EventLog::instance().setObserver([&](std::string_view c, std::string_view d) {
        if (c == "cannon") log.emplace_back(d);
    });
    auto put = [&](Vec3 p) { tw.find("/Crate")->setPosition(p); };
    tw.step(2);
    tw.find("/Devil")->setPosition({0, 0, 0});
    tw.run(6);
    EXPECT_FALSE(tw.find("/Ball")->activeSelf()) << "only a crate loads the cannon";

    put({0, 0, 0});
    // Just short of the 4.5 seconds needed. Had the count carried on over the lift, the next 4.3
    // seconds would bring it to 8.7 and fire the cannon.
    tw.run(4.4);
    put({0, 10, 0});
    tw.step(3);
    EXPECT_FALSE(tw.find("/Ball")->activeSelf());
    put({0, 0, 0});
    tw.run(4.3);
    EXPECT_FALSE(tw.find("/Ball")->activeSelf()) << "lifting the crate started the count again";
    // Brings the second rest to 4.7 seconds, past the limit without a break.
    tw.run(0.4);
    EXPECT_TRUE(tw.find("/Ball")->activeSelf());
    EXPECT_TRUE(tw.find("/Flash")->activeSelf());

    // Switched off by hand so that a second shot would show as the ball becoming active again.
    tw.find("/Ball")->setActive(false);
    put({0, 10, 0});
    tw.step(3);
    put({0, 0, 0});
    tw.run(6);
    EXPECT_FALSE(tw.find("/Ball")->activeSelf()) << "it never fires again";
    EXPECT_EQ(log, std::vector<std::string>{"fire"});
    // The log is shared through instance(), so the observer must go before the local vector it
    // writes to does.
    EventLog::instance().setObserver(nullptr);
}

class Explosion : public test::PlayerTest {
  protected:
    // Both children start inactive, and the broken body is kinematic with its collider off, so it
    // stays inert until destroyBox releases it.
    json breakable(Vec3 pos) {
        return box("Box", pos, {0.8f, 0.8f, 0.8f},
                   {{"layer", "Postprocessing"},
                    {"components", {{{"type", "destroyBox"}, {"child1", "./Dust"}, {"child2", "./Broken"}}}},
                    {"children",
                     {{{"name", "Dust"}, {"active", false}},
                      {{"name", "Broken"},
                       {"active", false},
                       {"components",
                        {{{"type", "MeshCollider"}, {"enabled", false}},
                         {{"type", "Rigidbody"}, {"isKinematic", true}}}}}}}});
    }
    json witch(Vec3 pos) {
        return box("Witch", pos, {0.6f, 1.8f, 0.6f},
                   {{"tag", "Shootable"}, {"components", {{{"type", "witchController"}}}}});
    }
};

TEST_F(Explosion, BurnsKillsAndBurstsWhatItReachesOnce) {
    nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), cameraNode(), hudNode(),
                         breakable({0, 0.5f, 1.2f}), witch({0, 1, -1.5f}), breakable({0, 0.5f, 9})});
    // Both breakables are named Box; renaming the distant one, seventh in the array, lets each be
    // looked up on its own.
    nodes[6]["name"] = "FarBox";
    load();
    // Registers the template under a path so that the load below can find it.
    world().assets().putJson(
        "templates/test_blast",
        {{"version", 1}, {"node", {{"name", "Blast"}, {"components", {{{"type", "blast"}}}}}}});
    world().instantiate(*world().assets().load<Template>("templates/test_blast"), Vec3(0, 0.8f, 0),
                        Quat(1, 0, 0, 0));
    // Several steps, so that an explosion striking the same target again would push the counts
    // below past 1.
    tw->step(3);
    EXPECT_EQ(count("death", "burn"), 1) << "the character burns once";
    EXPECT_EQ(count("witch", "dead"), 1) << "the witch dies once";
    EXPECT_FALSE(tw->find("/Witch")->activeSelf());
    EXPECT_EQ(tw->find("/Box"), nullptr) << "the box in reach is gone";
    // Found at the root, so it has left its parent; otherwise it would have gone with the box.
    // FarBox still keeps its own Broken beneath it.
    Node* broken = tw->find("/Broken");
    ASSERT_NE(broken, nullptr) << "its broken body is left in the scene";
    EXPECT_TRUE(broken->activeSelf());
    EXPECT_FALSE(broken->getComponent<Rigidbody>()->isKinematic()) << "and falls";
    EXPECT_NE(tw->find("/Dust"), nullptr);
    EXPECT_NE(tw->find("/FarBox"), nullptr) << "out of reach";
    tw->run(2.2);
    EXPECT_EQ(tw->find("/Blast"), nullptr) << "the explosion is gone after 2.1 s";
}

TEST(Cube, TheBossSmashesTheCrateIntoItsBrokenVersion) {
    TestWorld tw;
    json crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1},
                     {{"children",
                       {sensorBox("Sensor", {0, 0, 0}, {{"type", "cube"}, {"broken", "/Crate/Broken"}}),
                        {{"name", "Broken"}, {"active", false}}}}});
    tw.load({{"version", 1}, {"nodes", {crate, weight("Boss", "zombieboss", {0, 10, 0})}}});
    tw.step(2);
    tw.find("/Boss")->setPosition({0, 0.5f, 0});
    tw.step(3);
    EXPECT_EQ(tw.find("/Crate"), nullptr);
    ASSERT_NE(tw.find("/Broken"), nullptr);
    EXPECT_TRUE(tw.find("/Broken")->activeSelf());
    // Broken had no offset inside a crate at y = 0.5. Moving it to the root must keep the world
    // position; keeping the local one would put it at 0.
    EXPECT_NEAR(tw.find("/Broken")->position().y, 0.5f, 1e-4f) << "it keeps its place";
}

}  // namespace
}  // namespace gloam

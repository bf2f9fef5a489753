// Ladders (grab, the settle times, climbing, the loss at the top, the floor probe, climbAnim) and crates
// (grab, the push/pull table, the pull cycle, the hold check).
#include "PlayerControllerTest.h"

#include "engine/input/KeyCode.h"

namespace gloam::test {
namespace {

class PlayerLadder : public PlayerTest {
  protected:
    // A ladder from the floor up to y = 4 right in front of the character's front check.
    PlayerLadder() { nodes.push_back(box("Ladder", {0, 2, 0.6f}, {1, 4, 0.4f}, {{"layer", "Ladders"}})); }

    void jumpOnto() {
        tw->run(0.5);
        pc().jump();
        for (int i = 0; i < 30 && !pc().climbing; ++i) tw->step(1);
    }
};

TEST_F(PlayerLadder, GrabbedOnlyFromTheAirThenSettlesAndArms) {
    load();
    tw->run(1);
    EXPECT_FALSE(pc().climbing) << "standing in front of a ladder does not grab it";
    jumpOnto();
    ASSERT_TRUE(pc().climbing);
    EXPECT_TRUE(anm().getBool("ladder"));
    EXPECT_FALSE(anm().getBool("jump"));
    EXPECT_FALSE(pc().jumping);
    EXPECT_FALSE(pc().canclimb);
    EXPECT_FALSE(pc().shouldclimb);
    EXPECT_TRUE(pc().stopanim);
    tw->step(2);
    EXPECT_TRUE(rb().isKinematic());
    const float y = pos().y;
    EXPECT_EQ(anm().speed, 1) << "idling in the first second does not freeze the pose";

    tw->run(1.1);
    EXPECT_FALSE(pc().stopanim);
    EXPECT_EQ(anm().speed, 0) << "settled: idling freezes the pose";
    EXPECT_FALSE(pc().shouldclimb);
    tw->run(2);
    EXPECT_TRUE(pc().shouldclimb);
    EXPECT_TRUE(pc().climbing) << "armed, but the ladder is still in front";
    EXPECT_NEAR(pos().y, y, 1e-4) << "hanging still";
}

TEST_F(PlayerLadder, ClimbingUpLeavesAtTheTopAndNoRegrabBeforeTheGround) {
    load();
    jumpOnto();
    ASSERT_TRUE(pc().climbing);
    const float y0 = pos().y;
    hold(KeyCode::W);
    tw->step(1, 0.02);  // the physics steps of a frame see the input sampled in the frame before
    const float y1 = pos().y;
    tw->step(1, 0.02);  // one frame, one physics step
    EXPECT_NEAR(y1, y0, 1e-4);
    EXPECT_NEAR(pos().y - y1, 1.0f / 40, 1e-4);
    EXPECT_TRUE(pc().shouldclimb) << "up arms the loss at once";
    EXPECT_TRUE(anm().getBool("Up"));
    EXPECT_FLOAT_EQ(pc().walkingSpeed, pc().maxSpeed);
    for (int i = 0; i < 400 && pc().climbing; ++i) tw->step(1);
    letgo(KeyCode::W);
    EXPECT_FALSE(pc().climbing);
    EXPECT_FALSE(anm().getBool("ladder"));
    EXPECT_GT(tw->find("/Player/Front")->position().y, 4.0f - 0.01f);

    // Falling back down past the ladder does not grab it again; the floor re-arms the grab.
    for (int i = 0; i < 300 && !pc().onGround; ++i) {
        tw->step(1);
        EXPECT_FALSE(pc().climbing);
    }
    EXPECT_TRUE(pc().onGround);
    EXPECT_TRUE(pc().canclimb);
}

TEST_F(PlayerLadder, ClimbingDownStopsOnlyOnStairsDown) {
    for (const bool stairs : {true, false}) {
        SCOPED_TRACE(stairs ? "StairsDown" : "plain floor");
        nodeData("Floor")["tag"] = stairs ? "StairsDown" : "Untagged";
        place({0, 1.5f, 0});
        load();
        pc().climbing = true;
        pc().canclimb = false;
        hold(KeyCode::S);
        tw->run(1.6);
        letgo(KeyCode::S);
        EXPECT_FALSE(anm().getBool("Up"));
        EXPECT_FALSE(pc().shouldclimb);
        if (stairs) {
            EXPECT_NEAR(pos().y, 0.1f, 1.0f / 40 + 1e-3f);
            EXPECT_EQ(anm().speed, 0);
        } else {
            EXPECT_LT(pos().y, 0);
        }
    }
}

TEST_F(PlayerLadder, ClimbAnimEvents) {
    load();
    tw->run(0.5);
    for (const bool faceLeft : {false, true}) {
        player().setEulerAngles(Vec3(0, faceLeft ? 180.0f : 0.0f, 0));
        const Vec3 p = pos();
        for (int ignored : {0, 3}) {
            pc().climbAnim(ignored);
            EXPECT_EQ(pos(), p);
            EXPECT_FALSE(pc().stopallmovt);
        }
        pc().climbAnim(2);
        EXPECT_NEAR(pos().z - p.z, faceLeft ? -0.4f : 0.4f, 1e-5);
        EXPECT_TRUE(anm().applyRootMotion);
        EXPECT_TRUE(rb().isKinematic());
        EXPECT_TRUE(pc().stopallmovt);
        pc().climbAnim(1);
        EXPECT_FALSE(anm().applyRootMotion);
        EXPECT_FALSE(rb().isKinematic());
        EXPECT_FALSE(pc().stopallmovt);
    }
}

class PlayerCrate : public PlayerTest {
  protected:
    void addCrate(float z) {
        nodes.push_back({{"name", "Crate"},
                         {"tag", "Moveable"},
                         {"layer", "Moveable"},
                         {"position", {0, 0.5, z}},
                         {"components", json::array({{{"type", "BoxCollider"}, {"size", {0.5, 1, 0.5}}},
                                                     {{"type", "Rigidbody"},
                                                      {"mass", 5},
                                                      {"constraints", {"FreezeRotation", "FreezePositionX"}}},
                                                     {{"type", "AudioSource"}}})}});
    }
    Node& crate() { return *tw->find("/Crate"); }
    void grab() {
        tw->run(0.5);
        tap(KeyCode::F);
    }
};

TEST_F(PlayerCrate, GrabNeedsACrateWithinReachAndEveryActionSourceToggles) {
    addCrate(1.2f);  // face 0.63 in front of the front check: out of reach
    load();
    grab();
    EXPECT_FALSE(pc().pushmode);

    crate().setPosition(Vec3(0, 0.5f, 0.6f));
    tw->step(2);
    for (int key : {KeyCode::F, KeyCode::LeftShift, KeyCode::joystickButton(3)}) {
        SCOPED_TRACE(key);
        tap(key);
        EXPECT_TRUE(pc().pushmode);
        EXPECT_TRUE(anm().getBool("movingobj"));
        EXPECT_EQ(pc().lastobj.get(), &crate());
        EXPECT_TRUE(pc().boxsound);
        EXPECT_TRUE(pc().pushmodewait);
        pc().pushpull();
        EXPECT_FALSE(pc().pushmode);
        EXPECT_FALSE(anm().getBool("movingobj"));
        EXPECT_FALSE(pc().lastobj);
        EXPECT_FALSE(pc().boxsound);
    }
}

// Character and crate move together along world z: towards the crate is a push (1/50 a step, "Forward"
// false), away from it a pull (1/70 a step, "Forward" true); the character never turns while holding.
TEST_F(PlayerCrate, PushPullTable) {
    struct Case {
        const char* name;
        float crateZ;
        bool faceLeft;
        int key;
        float perStep;
        bool forward;
    };
    for (const Case c : {Case{"right, crate ahead: push", 0.6f, false, KeyCode::D, 1.0f / 50, false},
                         Case{"left, crate ahead: pull", 0.6f, false, KeyCode::A, -1.0f / 70, true},
                         Case{"right, crate behind: pull", -0.6f, true, KeyCode::D, 1.0f / 70, true},
                         Case{"left, crate behind: push", -0.6f, true, KeyCode::A, -1.0f / 50, false}}) {
        SCOPED_TRACE(c.name);
        nodes = json::array({box("Floor", {0, -0.5f, 0}, {2, 1, 60}), playerNode(), cameraNode(), hudNode()});
        nodeData("Player")["euler"] = {0, c.faceLeft ? 180 : 0, 0};
        addCrate(c.crateZ);
        load();
        grab();
        ASSERT_TRUE(pc().pushmode);
        hold(c.key);
        tw->step(1, 0.02);  // the physics steps of a frame see the input sampled in the frame before
        const float p0 = pos().z, c0 = crate().position().z;
        for (int i = 0; i < 10; ++i) tw->step(1, 0.02);
        letgo(c.key);
        EXPECT_NEAR(pos().z - p0, 10 * c.perStep, 0.02f);
        EXPECT_NEAR(crate().position().z - c0, 10 * c.perStep, 0.02f);
        EXPECT_EQ(anm().getBool("Forward"), c.forward);
        EXPECT_EQ(facesLeft(), c.faceLeft);
        EXPECT_TRUE(pc().pushmode);
        // The release is sampled before the next case loads, whose first physics step would see it held.
        tw->step(1, 0.02);
    }
}

TEST_F(PlayerCrate, PullMovesThreeQuartersOfASecondThenPausesUntilOne) {
    addCrate(0.6f);
    load();
    grab();
    hold(KeyCode::A);
    tw->step(1, 0.02);
    // One frame per physics step; the cycle counts 0.02 s a step: moving while below 0.75 (38 steps),
    // standing while up to 1 (13 steps), one step to restart.
    std::vector<float> z;
    for (int i = 0; i < 110; ++i) {
        tw->step(1, 0.02);
        z.push_back(crate().position().z);
    }
    letgo(KeyCode::A);
    auto moved = [&](int i) {
        return std::abs(z[static_cast<size_t>(i)] - z[static_cast<size_t>(i) - 1]) > 1e-4f;
    };
    int firstStill = -1;
    for (int i = 1; i < 110 && firstStill < 0; ++i)
        if (!moved(i)) firstStill = i;
    EXPECT_EQ(firstStill, 38);
    for (int i = 38; i < 52; ++i) EXPECT_FALSE(moved(i)) << i;
    EXPECT_TRUE(moved(52));
    EXPECT_NEAR(z[37] - z[0], -37.0f / 70, 1e-3);
    EXPECT_TRUE(pc().pushmode);
}

TEST_F(PlayerCrate, HoldEndsWhenTheCrateGetsAwayOrSomethingComesBetween) {
    addCrate(0.6f);
    nodes.push_back(box("Board", {0, 0.8f, 5}, {1, 0.2f, 0.02f},
                        {{"components", json::array({{{"type", "Rigidbody"}, {"isKinematic", true}}})}}));
    load();
    grab();
    ASSERT_TRUE(pc().pushmode);
    crate().setPosition(crate().position() + Vec3(0, 0, 0.5f));
    tw->step(2);
    EXPECT_FALSE(pc().pushmode);

    crate().setPosition(Vec3(0, 0.5f, 0.6f));
    tw->step(2);
    tap(KeyCode::F);
    ASSERT_TRUE(pc().pushmode);
    tw->find("/Board")->setPosition(Vec3(0, 0.8f, 0.335f));
    tw->step(2);
    EXPECT_FALSE(pc().pushmode);
}

// The jump handling runs first and lets go; the action key in the same frame grabs again.
TEST_F(PlayerCrate, JumpReleasesAndActionInTheSameFrameGrabsAgain) {
    addCrate(0.6f);
    load();
    grab();
    ASSERT_TRUE(pc().pushmode);
    tap(KeyCode::Space);
    EXPECT_FALSE(pc().pushmode);
    EXPECT_TRUE(pc().jumping);
    for (int i = 0; i < 60 && pc().onGround; ++i) tw->step(1);
    for (int i = 0; i < 120 && !pc().onGround; ++i) tw->step(1);
    tw->run(0.3);
    tap(KeyCode::F);
    ASSERT_TRUE(pc().pushmode);
    world().input().press(KeyCode::Space);
    world().input().press(KeyCode::F);
    tw->step(1);
    EXPECT_TRUE(pc().jumping);
    EXPECT_TRUE(pc().pushmode);
}

}  // namespace
}  // namespace gloam::test

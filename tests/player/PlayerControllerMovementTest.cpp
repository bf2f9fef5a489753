// Walking, the input mapping, the ground jump, the wall stick and wall jump, the ladder jump's impulse
// columns and the pause key.
#include "PlayerControllerTest.h"

#include "engine/input/KeyCode.h"
#include "engine/ui/RectTransform.h"
#include "player/FixedJoystick.h"

namespace gloam::test {
namespace {

using PlayerMovement = PlayerTest;

TEST_F(PlayerMovement, WalkingRampsThePaceAndStandingResetsIt) {
    load();
    tw->run(0.5);
    ASSERT_TRUE(pc().onGround);
    const float z0 = pos().z;
    hold(KeyCode::D);
    tw->run(2);
    EXPECT_FALSE(facesLeft());
    EXPECT_TRUE(anm().getBool("walk"));
    // 12 falls by 4 per second until it is at or below maxSpeed (8), then stays.
    EXPECT_LE(pc().walkingSpeed, 8.0f);
    EXPECT_GT(pc().walkingSpeed, 8.0f - 4 * 0.02f - 1e-4f);
    // Two seconds of steps between 1/12 and 1/8 units each.
    EXPECT_GT(pos().z - z0, 100 / 12.0f);
    EXPECT_LT(pos().z - z0, 100 / 8.0f);
    letgo(KeyCode::D);
    tw->step(2);
    EXPECT_FLOAT_EQ(pc().walkingSpeed, 12);
    EXPECT_FALSE(anm().getBool("walk"));
}

// Mid-ramp, each physics step walks 1 / pace and then lowers the pace by 4 per second (0.08 a step of 0.02
// s).
TEST_F(PlayerMovement, MidRampEachStepWalksOneOverThePaceAndLowersIt) {
    load();
    tw->run(0.5);
    ASSERT_TRUE(pc().onGround);
    hold(KeyCode::D);
    // The key is read at the frame's input, after that frame's physics step: walking starts in the next.
    tw->step(1, 0.02);
    ASSERT_FLOAT_EQ(pc().walkingSpeed, 12);
    for (int k = 1; k <= 40; ++k) {
        const float pace = pc().walkingSpeed, z = pos().z;
        // One physics step, the frames of 1/50 s.
        tw->step(1, 0.02);
        EXPECT_NEAR(pos().z - z, 1 / pace, 1e-4f) << "step " << k;
        EXPECT_NEAR(pc().walkingSpeed, 12 - 0.08f * k, 1e-4f) << "step " << k;
    }
    letgo(KeyCode::D);
}

// Each source of "right" and "left" in the mapping; right wins when both are held.
TEST_F(PlayerMovement, InputSourcesWalkBothWaysAndRightWins) {
    nodes.push_back(
        {{"name", "Stick"},
         {"components", json::array({{{"type", "RectTransform"}}, {{"type", "FixedJoystick"}}})},
         {"children",
          json::array({{{"name", "Handle"}, {"components", json::array({{{"type", "RectTransform"}}})}}})}});
    nodes.back()["components"][1]["handle"] = "/Stick/Handle:RectTransform";
    pcData()["fixedJoystick"] = "/Stick:FixedJoystick";
    load();
    tw->run(0.5);
    auto& stick = *tw->find("/Stick")->getComponent<FixedJoystick>();
    struct Case {
        const char* name;
        std::function<void()> on, off;
        float dir;  // expected sign of the z movement
    };
    Input& in = world().input();
    const std::vector<Case> cases = {
        {"D", [&] { in.press(KeyCode::D); }, [&] { in.release(KeyCode::D); }, 1},
        {"A", [&] { in.press(KeyCode::A); }, [&] { in.release(KeyCode::A); }, -1},
        {"axis +", [&] { in.setAxis("Horizontal", 1); }, [&] { in.setAxis("Horizontal", 0); }, 1},
        {"axis -", [&] { in.setAxis("Horizontal", -1); }, [&] { in.setAxis("Horizontal", 0); }, -1},
        {"stick +",
         [&] {
             stick.setInput({0.5f, 0});
         },
         [&] { stick.resetjoy(); }, 1},
        {"stick -",
         [&] {
             stick.setInput({-0.5f, 0});
         },
         [&] { stick.resetjoy(); }, -1},
        {"stick inside dead band",
         [&] {
             stick.setInput({0.005f, 0});
         },
         [&] { stick.resetjoy(); }, 0},
        {"D and A", [&] { in.press(KeyCode::D), in.press(KeyCode::A); },
         [&] { in.release(KeyCode::D), in.release(KeyCode::A); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float z0 = pos().z;
        c.on();
        tw->run(0.3);
        c.off();
        tw->step(2);
        const float dz = pos().z - z0;
        if (c.dir == 0) {
            EXPECT_NEAR(dz, 0, 0.01);
        } else {
            EXPECT_GT(dz * c.dir, 1.0f);
            EXPECT_EQ(facesLeft(), c.dir < 0);
        }
    }
    stick.setInput({0.7f, 0.7f});
    stick.resetjoy();
    EXPECT_EQ(stick.direction(), Vec2(0));
    EXPECT_EQ(stick.handleRect()->anchoredPosition, Vec2(0));
}

// The ground jump is 6 up from the keys and from the on-screen button.
TEST_F(PlayerMovement, GroundJumpFromEverySource) {
    for (int source = 0; source < 3; ++source) {
        SCOPED_TRACE(source);
        load();
        tw->run(0.5);
        ASSERT_TRUE(pc().onGround);
        if (source == 0) tap(KeyCode::Space);
        if (source == 1) tap(KeyCode::joystickButton(2));  // the saved gamepad jump key, 352
        if (source == 2) pc().jump();
        EXPECT_NEAR(rb().velocity().y, 6, 0.05);
        EXPECT_TRUE(pc().jumping);
        EXPECT_TRUE(anm().getBool("jump"));
        EXPECT_FALSE(anm().getBool("walk"));
        EXPECT_FALSE(pc().canjump);
        tw->step(6);
        EXPECT_TRUE(pc().canjump);  // re-armed after 0.05 s of real time
        EXPECT_GT(pos().y, 0.3f);
    }
}

// The landing ray (0.4) reaches further than the ground rays (0.3): it ends the jump and sets the air pace.
TEST_F(PlayerMovement, LandingRayEndsTheJump) {
    place({0, 3, 0});
    load();
    pc().jumping = true;
    while (pc().jumping && pos().y > 0.2f) tw->step(1);
    EXPECT_FALSE(pc().jumping);
    EXPECT_GT(pos().y, 0.02f);
    EXPECT_FLOAT_EQ(pc().walkingSpeed, 14);
    tw->step(2);
    EXPECT_FLOAT_EQ(pc().walkingSpeed, 12) << "standing still after landing";
}

TEST_F(PlayerMovement, SecondJumpPressInsideTheRearmTimeDoesNotJump) {
    load();
    tw->run(1);
    pc().jump();
    ASSERT_FALSE(pc().canjump);
    // Back on the ground at once (as if it had landed) but inside the 0.05 s: no second jump.
    pc().jumping = false;
    pc().onGround = true;
    const Vec3 v = rb().velocity();
    pc().jump();
    EXPECT_EQ(rb().velocity(), v);
    EXPECT_FALSE(pc().jumping);
}

class PlayerWallJump : public PlayerTest {
  protected:
    PlayerWallJump() {
        nodes.push_back(box("RightWall", {0, 5, 2}, {2, 20, 1}));
        nodes.push_back(box("LeftWall", {0, 5, -2}, {2, 20, 1}));
        place({0, 8, 0});
    }
    // Falls towards the right wall holding D until it sticks.
    void stickRight() {
        hold(KeyCode::D);
        for (int i = 0; i < 60 && pc().walljumpcooldown <= 0; ++i) tw->step(1);
        letgo(KeyCode::D);
    }
};

TEST_F(PlayerWallJump, StickHoldsTheCharacterAndIgnoresInputTowardsTheWall) {
    load();
    stickRight();
    EXPECT_GT(anm().getFloat("wallstick"), 2.9f);
    EXPECT_GT(pc().walljumpcooldown, 2.9f);
    EXPECT_TRUE(rb().isKinematic());
    EXPECT_TRUE(pc().firstjump);
    EXPECT_FALSE(pc().left);
    const Vec3 p = pos();
    hold(KeyCode::D);
    tw->run(1);
    letgo(KeyCode::D);
    EXPECT_NEAR(pos().z, p.z, 1e-4);
    EXPECT_NEAR(pos().y, p.y, 0.2);  // it only slips a little each frame
    // The stick runs out after 3 s and the character drops.
    tw->run(2.2);
    EXPECT_FLOAT_EQ(anm().getFloat("wallstick"), 0);
    EXPECT_FALSE(rb().isKinematic());
}

// The wall jump impulse is 6 from the keys and 8 from the on-screen button; it turns the character round.
TEST_F(PlayerWallJump, WallJumpFromKeysAndButton) {
    for (int button = 0; button < 2; ++button) {
        SCOPED_TRACE(button ? "button" : "keys");
        load();
        stickRight();
        ASSERT_GT(anm().getFloat("wallstick"), 0);
        if (button)
            pc().jump();
        else
            tap(KeyCode::Space);
        EXPECT_NEAR(rb().velocity().y, button ? 8 : 6, 0.05);
        EXPECT_TRUE(facesLeft());
        EXPECT_FLOAT_EQ(anm().getFloat("wallstick"), 0);
        EXPECT_FLOAT_EQ(pc().walljumpcooldown, 0);
        EXPECT_FLOAT_EQ(pc().walkingSpeed, pc().maxSpeed);
        EXPECT_TRUE(pc().jumping);
    }
}

TEST_F(PlayerWallJump, TurningRoundSticksAgainButTheSameWallDoesNot) {
    load();
    stickRight();
    tap(KeyCode::Space);
    // Now facing left: the other wall sticks at once although the first stick was moments ago.
    hold(KeyCode::A);
    for (int i = 0; i < 60 && pc().walljumpcooldown <= 0; ++i) tw->step(1);
    letgo(KeyCode::A);
    EXPECT_GT(anm().getFloat("wallstick"), 2.5f);
    EXPECT_TRUE(pc().left);

    // Touching a wall again while facing the same way as at the last contact, cooldown over: no stick.
    pc().walljumpcooldown = 0;
    anm().setFloat("wallstick", 0);
    tw->step(2);
    EXPECT_FLOAT_EQ(anm().getFloat("wallstick"), 0);
    EXPECT_FALSE(rb().isKinematic()) << "it slides down the wall";
}

// The cooldown counts down: once a stick has run out and the character is back on the ground, a jump at a
// wall sticks again.
TEST_F(PlayerWallJump, AfterAStickRunsOutAndALandingTheWallSticksAgain) {
    load();
    stickRight();
    ASSERT_GT(anm().getFloat("wallstick"), 2.9f);
    tw->run(3.1);
    ASSERT_FLOAT_EQ(anm().getFloat("wallstick"), 0);
    for (int i = 0; i < 200 && !pc().onGround; ++i) tw->step(1);
    ASSERT_TRUE(pc().onGround) << "it dropped to the floor";
    tw->run(0.2);
    hold(KeyCode::D);
    tap(KeyCode::Space);
    for (int i = 0; i < 60 && anm().getFloat("wallstick") <= 0; ++i) tw->step(1);
    letgo(KeyCode::D);
    EXPECT_GT(anm().getFloat("wallstick"), 2.5f);
    EXPECT_TRUE(rb().isKinematic());
}

// The cooldown is checked: a stick cut short (as a ladder jump's brief one is) leaves it running, and a
// second wall within 3 s, reached without a wall jump, does not hold the character although it turned round.
TEST_F(PlayerWallJump, ASecondWallWithinTheCooldownWithoutAWallJumpDoesNotStick) {
    load();
    stickRight();
    ASSERT_GT(pc().walljumpcooldown, 2.9f);
    anm().setFloat("wallstick", 0);
    hold(KeyCode::A);
    bool reachedLeftWall = false;
    for (int i = 0; i < 90 && !pc().onGround; ++i) {
        tw->step(1);
        EXPECT_FLOAT_EQ(anm().getFloat("wallstick"), 0) << "frame " << i;
        reachedLeftWall |= pos().z < -1.0f;
    }
    letgo(KeyCode::A);
    EXPECT_TRUE(facesLeft());
    EXPECT_TRUE(reachedLeftWall) << "z " << pos().z;
    EXPECT_FALSE(rb().isKinematic());
}

TEST_F(PlayerWallJump, RopesNeitherStickNorClimb) {
    nodeData("RightWall")["layer"] = "Ropes";
    load();
    hold(KeyCode::D);
    tw->run(0.6);
    letgo(KeyCode::D);
    EXPECT_FLOAT_EQ(anm().getFloat("wallstick"), 0);
    EXPECT_FALSE(pc().climbing);
    EXPECT_FALSE(pc().firstjump);
}

// Off a ladder: the keys push away with 8, the button with 1; in the air the wall jump follows in the same
// call.
TEST_F(PlayerMovement, LadderJumpImpulseColumns) {
    struct Case {
        bool button, inAir;
        float vz, vy;
    };
    for (const Case c : {Case{false, false, -8, 0}, Case{true, false, -1, 0}, Case{false, true, -8, 6},
                         Case{true, true, -1, 8}}) {
        SCOPED_TRACE(std::string(c.button ? "button" : "keys") +
                     (c.inAir ? " in the air" : " on the ground"));
        place({0, c.inAir ? 5.0f : 0.0f, 0});
        load();
        tw->run(c.inAir ? 0.05 : 0.5);
        pc().climbing = true;
        pc().shouldclimb = false;
        rb().setKinematic(true);
        if (c.button)
            pc().jump();
        else
            tap(KeyCode::Space);
        EXPECT_FALSE(pc().climbing);
        EXPECT_FALSE(anm().getBool("ladder"));
        EXPECT_NEAR(rb().velocity().z, c.vz, 0.05);
        EXPECT_NEAR(rb().velocity().y, c.vy, 0.05);
        EXPECT_EQ(facesLeft(), c.inAir);
    }
}

TEST_F(PlayerMovement, PauseKeyTogglesButNotWhileFrozen) {
    load();
    tap(KeyCode::Escape);
    EXPECT_TRUE(tw->find("/HUD/Pause")->activeSelf());
    EXPECT_EQ(world().time().timeScale(), 0);
    // The ground check and the pause key still run while paused, so the gamepad pause key resumes.
    tap(KeyCode::joystickButton(9));
    EXPECT_FALSE(tw->find("/HUD/Pause")->activeSelf());
    EXPECT_EQ(world().time().timeScale(), 1);

    pc().stopallmovt = true;
    tap(KeyCode::Escape);
    EXPECT_FALSE(tw->find("/HUD/Pause")->activeSelf());
    EXPECT_EQ(world().time().timeScale(), 1);
}

TEST_F(PlayerMovement, HardGroundAndCratesUnderfootSoundHard) {
    nodeData("Floor")["tag"] = "HardGround";
    load();
    tw->run(0.5);
    EXPECT_FALSE(pc().softground);
    nodeData("Floor")["tag"] = "Moveable";
    load();
    tw->run(0.5);
    EXPECT_FALSE(pc().softground);
    nodeData("Floor")["tag"] = "Untagged";
    load();
    tw->run(0.5);
    EXPECT_TRUE(pc().softground);
}

}  // namespace
}  // namespace gloam::test

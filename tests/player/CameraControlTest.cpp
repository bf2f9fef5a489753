/*
 * Puts a marker character and a camera into a small loaded scene, moves the character by hand,
 * steps frames of fixed length and compares the camera's position and orthographic size with
 * worked values. Most tests go through a fixture that loads the scene and runs one step, so the
 * components have started before the first check. Between steps the tests write straight to the
 * character, its pace or the camera component, and the next step shows the effect. The last tests
 * check the pixel perfect size, first as a plain calculation and then in a running world, and the
 * noise-driven shake component on a node of its own.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "player/CameraControl.h"
#include "player/CameraShake.h"
#include "player/CameraShaker.h"
#include "player/PlayerController.h"

using namespace gloam;

namespace {

// The character is only a marker the tests move by hand: its controller is disabled, so nothing but the test
// moves it or changes its pace.
nlohmann::json cameraScene(const std::string& cameraExtra = "", bool withController = true) {
    const std::string controller = withController ? R"({"type": "PlayerController", "enabled": false})" : "";
    // The extra text lands inside the CameraControl object, right after CameraOffset, so it must
    // be empty or begin with a comma, as in the pixel perfect test. The camera begins as a child
    // of Rig so that its detaching can be observed.
    return nlohmann::json::parse(R"({"version": 1, "nodes": [
      {"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [)" +
                                 controller + R"(]},
      {"name": "Rig", "position": [0, 0, 0], "children": [
        {"name": "Cam", "tag": "MainCamera", "position": [10, 3, -2], "euler": [0, -90, 0],
         "components": [{"type": "Camera", "orthographic": true},
                        {"type": "CameraControl", "CameraOffset": [10, 2, 0])" +
                                 cameraExtra + R"(}]}]}]})");
}

// Members are built in order, so the sandbox exists before the world and outlives it. The
// constructor's single step lets the camera control start, which detaches the camera and measures
// its offset; every test body therefore begins one step into the run.
struct CameraFixture {
    test::StoreSandbox sandbox;
    test::TestWorld tw{Assets::defaultRoot(), test::undrawn()};
    static constexpr double kStep = 0.02;  // one physics step per frame

    explicit CameraFixture(const std::string& extra = "", bool withController = true) {
        tw.load(cameraScene(extra, withController));
        step();
    }
    void step(int n = 1) { tw.step(n, kStep); }
    Node& player() { return *tw.find("/Player"); }
    // Looked up by tag because the camera's path changes from /Rig/Cam to /Cam once it is
    // detached.
    Node& cam() { return *tw->findWithTag("MainCamera"); }
    CameraControl& cc() { return *cam().getComponent<CameraControl>(); }
    Camera& camera() { return *cam().getComponent<Camera>(); }
    PlayerController& pc() { return *player().getComponent<PlayerController>(); }
    void movePlayer(const Vec3& d) { player().setPosition(player().position() + d); }
};

}  // namespace

TEST(CameraControl, StartDetachesTheCameraAndMeasuresItsOffsetFromTheCharacter) {
    CameraFixture f;
    EXPECT_TRUE(f.cc().FollowsPlayer);
    EXPECT_EQ(f.cam().parent(), &f.tw->root());
    // Camera z of -2 minus character z of 0.
    EXPECT_FLOAT_EQ(f.cc()._offsetZ, -2.0f);
    EXPECT_FLOAT_EQ(f.camera().orthographicSize, 5.0f) << "a standing character: MinimumZoom";
}

TEST(CameraControl, LookAheadJumpsOnAFastXMoveAndEasesBackAtResetSpeed) {
    CameraFixture f;
    f.movePlayer({0.2f, 0, 0});
    f.step();
    // A move of 0.2 in one step exceeds the 0.1 trigger, so the look-ahead takes its full 3 units
    // at once instead of easing in.
    EXPECT_EQ(f.cc()._lookAheadPos, Vec3(3, 0, 0));
    for (int i = 0; i < 10; ++i) {
        f.movePlayer({0.05f, 0, 0});  // below the 0.1 trigger
        f.step();
    }
    // Each step eases by 0.02 * 0.5 = 0.01, so ten steps bring 3 down to 2.9. The small moves in
    // between must not set it back to 3.
    EXPECT_NEAR(f.cc()._lookAheadPos.x, 3.0f - 10 * 0.02f * 0.5f, 1e-4f);
    f.movePlayer({-0.15f, 0, 0});
    f.step();
    EXPECT_EQ(f.cc()._lookAheadPos, Vec3(-3, 0, 0));
    f.step(400);  // 8 s at 0.5 units per second reaches zero and stays there
    EXPECT_EQ(f.cc()._lookAheadPos, Vec3(0.0f));
}

TEST(CameraControl, FollowSmoothsTowardsTheFollowPointAndTeleportSkipsTheLag) {
    CameraFixture f;
    f.movePlayer({0, 0, 20});
    f.step();
    const Vec3 goal = f.cc().followPoint();
    // The follow point adds the measured z offset and CameraOffset to the character's position.
    // The move was along z only, so no look-ahead enters the sum.
    EXPECT_EQ(goal, f.player().position() + Vec3(0, 0, -2) + Vec3(10, 2, 0));
    const float first = glm::distance(f.cam().position(), goal);
    f.step(10);
    const float later = glm::distance(f.cam().position(), goal);
    EXPECT_GT(first, 5.0f) << "smoothing lags behind a jump of 20 units";
    EXPECT_LT(later, first);
    f.step(200);
    EXPECT_LT(glm::distance(f.cam().position(), goal), 0.01f);

    f.movePlayer({0, 0, 50});  // a checkpoint resume
    f.cc().TeleportCameraToTarget();
    EXPECT_EQ(f.cam().position(), f.cc().followPoint());
    // One more step shows that no leftover smoothing drags the camera away from where the teleport
    // put it.
    f.step();
    EXPECT_LT(glm::distance(f.cam().position(), f.cc().followPoint()), 1e-4f) << "no lag after the teleport";
}

TEST(CameraControl, ManualLookAndOffsetChangesMoveTheFollowPoint) {
    CameraFixture f;
    const Vec3 base = f.cc().followPoint();
    f.cc().LookUp();
    EXPECT_EQ(f.cc().followPoint(), base + Vec3(0, 3, 0));
    // LookDown replaces the earlier LookUp rather than adding to it: the result is 3 below the
    // base, not level with it.
    f.cc().LookDown();
    EXPECT_EQ(f.cc().followPoint(), base - Vec3(0, 3, 0));
    f.cc().ResetLookUpDown();
    f.cc().changexaxis(4);
    // The argument is the new x offset, not a change to it: going from 10 to 4 shifts the point by
    // -6. The look offset has to be reset first, or y would still be 3 too low.
    EXPECT_EQ(f.cc().followPoint(), base + Vec3(-6, 0, 0));
}

TEST(CameraControl, ZoomFollowsThePaceDivisor) {
    auto sizeAfter = [](float walkingSpeed) {
        CameraFixture f;
        f.pc().walkingSpeed = walkingSpeed;
        f.step(100);
        return f.camera().orthographicSize;
    };
    EXPECT_FLOAT_EQ(sizeAfter(12), 5.0f);
    EXPECT_FLOAT_EQ(sizeAfter(-12), 5.0f) << "the pace is taken as its size";
    const float air = sizeAfter(14), walking = sizeAfter(8);
    EXPECT_GT(air, walking) << "a slower pace (larger divisor) widens the view more";
    EXPECT_GT(walking, 5.0f);
    // Pace 14 settles at 5 + 1.4 * 5 = 12. After two seconds the smoothing is still on its way
    // there, hence a strict bound.
    EXPECT_LT(air, 5.0f + 1.4f * 5.0f);
}

// Settled, the size is MinimumZoom + f * (MaximumZoom - MinimumZoom) with f = 0 at the resting pace 12 and
// |pace| / 10 at any other (5 and 10 here).
TEST(CameraControl, SettledZoomMatchesThePaceFormula) {
    struct Case {
        float pace, size;
    };
    // Only a pace of exactly 12 in size counts as resting: the neighbouring 12.5 already gives 5 +
    // 1.25 * 5 = 11.25.
    const Case cases[] = {{12, 5}, {-12, 5}, {14, 12},  {-14, 12},
                          {8, 9},  {10, 10}, {1, 5.5f}, {12.5f, 11.25f}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.pace);
        CameraFixture f;
        f.pc().walkingSpeed = c.pace;
        // The smoothing restarts from rest each step, so it closes about 0.45 % of the gap a step: a minute.
        f.step(3000);
        // The widest gap, from 5 to 12, has shrunk to roughly 0.00001 after 3000 steps, well
        // inside the tolerance.
        EXPECT_NEAR(f.camera().orthographicSize, c.size, 1e-3f);
        EXPECT_NEAR(f.cc()._currentZoom, c.size, 1e-3f);
    }
}

TEST(CameraControl, ShakeStartsWithinIntensityTimesDurationAndStopsAfterAQuarterSecond) {
    CameraFixture f;
    // Starting on the follow point means the distance measured below comes from the shake and not
    // from smoothing lag.
    f.cc().TeleportCameraToTarget();
    // Intensity 2, duration 1, and a decay of 4 per second: each step takes 0.08 off the duration,
    // leaving 0.04 after 12 steps and -0.04 after 13.
    f.cc().Shake({2, 1, 4});
    f.step();
    const float d = glm::distance(f.cam().position(), f.cc().followPoint());
    EXPECT_LE(d, 2.0f + 1e-4f);
    f.step(11);
    EXPECT_GT(f.cc()._shakeDuration, 0.0f) << "12 steps of 0.02 s";
    f.step();
    EXPECT_LE(f.cc()._shakeDuration, 0.0f) << "13 steps: 0.26 s";
    f.step(300);
    const Vec3 settled = f.cam().position();
    f.step(5);
    EXPECT_LT(glm::distance(f.cam().position(), settled), 1e-3f) << "no more shaking";
}

TEST(CameraControl, DisabledItLeavesTheCameraWhereItIs) {
    CameraFixture f;
    const Vec3 before = f.cam().position();
    f.cc().setEnabled(false);
    f.movePlayer({0, 0, 10});
    f.step(20);
    EXPECT_EQ(f.cam().position(), before);
}

TEST(CameraControl, ACharacterWithoutAControllerLeavesTheCameraIdleWithOneWarning) {
    // Must exist before the fixture, whose constructor already runs the step in which the warning
    // can appear. The later 20 steps must not repeat it.
    test::ReportCapture reports;
    CameraFixture f("", false);
    const Vec3 before = f.cam().position();
    f.movePlayer({0, 0, 10});
    f.step(20);
    EXPECT_EQ(f.cam().position(), before);
    EXPECT_EQ(
        reports.countContaining("CameraController : The Player character doesn't have a PlayerController "
                                "associated to it, the Camera won't work."),
        1u);
}

TEST(CameraControl, PixelPerfectSizeTable) {
    struct Case {
        int height;
        float size;  // scale 2, 2 (2.5 rounds to even), 1 (0.5 rounds to 0, held at 1), 1, 3
    } cases[] = {{1536, 12}, {1920, 15}, {384, 6}, {768, 12}, {2304, 12}};
    // The size is height / (2 * scale * 32). For 1920 lines the scale 2.5 becomes 2, giving 1920 /
    // 128 = 15; rounding up to 3 would give 10.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraControl::pixelPerfectSize(c.height, 768, 32), c.size) << c.height;
}

TEST(CameraControl, PixelPerfectOnA1536LineScreenHoldsSize12WithoutAntiAliasing) {
    test::StoreSandbox sandbox;
    EngineOptions options;
    options.width = 1280;
    options.height = 1536;
    test::TestWorld tw(Assets::defaultRoot(), options);
    // Set before the scene loads, so the 0 read later can only come from the camera control
    // switching it off.
    QualitySettings::of(tw.world()).setAntiAliasing(4);
    tw.load(cameraScene(R"(, "PixelPerfect": true)"));
    tw.step(1, 0.02);
    auto* camera = tw.find("/Cam")->getComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 12.0f);
    EXPECT_EQ(QualitySettings::of(tw.world()).antiAliasing(), 0);
    // A pace of 14 would widen the view towards 12 from 5 in normal mode; here the size has to
    // stay exactly where the screen height put it.
    tw.find("/Player")->getComponent<PlayerController>()->walkingSpeed = 14;
    tw.step(50, 0.02);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 12.0f) << "no zoom while pixel perfect";
}

TEST(CameraShake, WandersInXAndYAroundItsStartAndNeverAlongZ) {
    test::TestWorld tw;
    tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [
      {"name": "Shaky", "position": [1, 2, 3], "components": [{"type": "CameraShake"}]}]})"));
    Node* n = tw.find("/Shaky");
    float maxD = 0;
    tw.step();  // the first frame jumps from the start to the noise's first point
    // Taken after the first frame so that the initial jump does not count towards the largest
    // step.
    Vec3 previous = n->position();
    float maxStep = 0;
    for (int i = 0; i < 1200; ++i) {
        tw.step();
        const Vec3 p = n->position();
        EXPECT_EQ(p.z, 3.0f);
        // The bound applies to each axis separately, measured from the start at x = 1 and y = 2,
        // not to the straight-line distance.
        maxD = std::max({maxD, std::abs(p.x - 1), std::abs(p.y - 2)});
        maxStep = std::max(maxStep, glm::distance(p, previous));
        previous = p;
    }
    EXPECT_LE(maxD, 3.5f);
    EXPECT_GT(maxD, 0.2f) << "it does move";
    EXPECT_LT(maxStep, 0.5f) << "smoothly";
}

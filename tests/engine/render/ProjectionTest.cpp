// Where things land on screen: the camera looks along -x, screen right is +z and screen up is +y.
#include "RenderTestKit.h"
#include "engine/render/Camera.h"

namespace gloam::test {

namespace {

struct ProjectionCase {
    bool ortho;
    Vec3 position;
    int expectX, expectY;  // pixels from the top-left
};

class Projection : public RenderFixture, public ::testing::WithParamInterface<ProjectionCase> {};

}  // namespace

// Orthographic size 5 on 720 lines is 72 pixels a unit; a 60 degree field of view at distance 10 is 62.35.
INSTANTIATE_TEST_SUITE_P(Cases, Projection,
                         ::testing::Values(ProjectionCase{true, {0, 2, 3}, 640 + 216, 360 - 144},
                                           ProjectionCase{true, {0, -2, -3}, 640 - 216, 360 + 144},
                                           ProjectionCase{false, {0, 2, 3}, 640 + 187, 360 - 125},
                                           ProjectionCase{false, {0, -2, -3}, 640 - 187, 360 + 125}));

TEST_P(Projection, BoxLandsWherePlusZIsRightAndPlusYIsUp) {
    const ProjectionCase& c = GetParam();
    tw.load(scene({cameraNode(c.ortho), boxNode("Box", {c.position.x, c.position.y, c.position.z},
                                                "materials/test_red", {{"rim", false}})}));
    tw.step();
    Camera* cam = Camera::main(tw.world());
    ASSERT_NE(cam, nullptr);
    const Vec3 s = cam->worldToScreenPoint(c.position);
    EXPECT_NEAR(s.x, c.expectX, 1.0f);
    EXPECT_NEAR(720.0f - s.y, c.expectY, 1.0f);  // worldToScreenPoint counts y from the bottom
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    EXPECT_EQ(pixel(c.expectX, c.expectY), 0xFF0000u);
    // The mirror image on the other side of the centre stays empty.
    EXPECT_EQ(pixel(1280 - c.expectX, 720 - c.expectY), 0x000000u);

    const Vec3 back = cam->screenToWorldPoint(s);
    EXPECT_NEAR(back.y, c.position.y, 1e-3f);
    EXPECT_NEAR(back.z, c.position.z, 1e-3f);
}

TEST_F(RenderFixture, MainCameraIsTheTaggedOneAndViewportRectLimitsDrawing) {
    nlohmann::json other = {{"name", "Other"},
                            {"position", {10, 0, 0}},
                            {"euler", {0, -90, 0}},
                            {"components", {{{"type", "Camera"}, {"depth", -1}, {"cullingMask", 0}}}}};
    // The main camera only covers the left half of the screen (rect x, y, width, height).
    tw.load(
        scene({other, cameraNode(true, {{"rect", {0, 0, 0.5, 1}}, {"depth", 1}}),
               boxNode("Box", {0, 0, 0}, "materials/test_red", {{"size", {1, 20, 40}}, {"rim", false}})}));
    tw.step();
    ASSERT_NE(Camera::main(tw.world()), nullptr);
    EXPECT_EQ(Camera::main(tw.world())->node().name(), "Cam");
    EXPECT_EQ(Camera::main(tw.world())->pixelWidth(), 640);
    // Left half: the main camera's red wall; right half: the other camera's default sky, drawn before it.
    EXPECT_EQ(pixel(100, 360), 0xFF0000u);
    EXPECT_NE(pixel(1100, 100), 0xFF0000u);
    EXPECT_EQ(rs().lastFrame().cameras, 2u);
}

TEST_F(RenderFixture, BackFacesAreCulledUnlessTwoSided) {
    auto quad = [](const std::string& name, float yaw, bool twoSided, float z) {
        return nlohmann::json{{"name", name},
                              {"position", {0, 0, z}},
                              {"euler", {0, yaw, 0}},
                              {"scale", {2, 2, 2}},
                              {"components",
                               {{{"type", "MeshRenderer"},
                                 {"mesh", "Quad"},
                                 {"material", "materials/test_red"},
                                 {"twoSided", twoSided},
                                 {"rim", false}}}}};
    };
    // Turned like the camera, a quad faces it; turned the other way it shows its back.
    tw.load(scene({cameraNode(), quad("Front", -90, false, -3), quad("Back", 90, false, 0),
                   quad("Both", 90, true, 3)}));
    tw.step();
    EXPECT_EQ(pixel(640 - 216, 360), 0xFF0000u);
    EXPECT_EQ(pixel(640, 360), 0x000000u);
    EXPECT_EQ(pixel(640 + 216, 360), 0xFF0000u);

    // Inside a box, every face is seen from behind: nothing of it draws.
    tw.load(scene({cameraNode(), boxNode("Room", {10, 0, 0}, "materials/test_red", {{"size", {4, 4, 4}}})}));
    tw.step();
    EXPECT_EQ(count(0xFF0000u), 0);
}

}  // namespace gloam::test

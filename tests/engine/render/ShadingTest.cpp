// What the lights, fog, the dissolve value and the post-processing volume do to drawn pixels.
#include "RenderTestKit.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"

namespace gloam::test {

// Two unlit white boxes at different depths share one frame, so the fog alone can make their
// levels differ. The sampled columns come from the camera: an orthographic size of 5 spans 10
// units over 720 rows, which is 72 pixels a unit, so z = -3 lands 3 * 72 = 216 pixels left of the
// centre.
TEST_F(RenderFixture, FogFadesDistantObjectsTowardsTheFogColour) {
    nlohmann::json fog = {
        {"name", "Env"},
        {"components",
         {{{"type", "RenderSettings"}, {"fog", true}, {"fogColor", {0, 0, 0}}, {"fogDensity", 0.05}}}}};
    // The camera is at x = 10 and a box is one unit deep, so the faces it sees are at x = 5.5 and
    // x = -19.5. These give the depths 4.5 and 29.5 used below; moving a box changes its expected
    // level.
    tw.load(scene({cameraNode(), fog, boxNode("Near", {5, 0, -3}, "materials/test_white", {{"rim", false}}),
                   boxNode("Far", {-20, 0, 3}, "materials/test_white", {{"rim", false}})}));
    tw.step();
    const int nearLevel = red(pixel(640 - 216, 360)), farLevel = red(pixel(640 + 216, 360));
    // exp(-0.05 * 4.5) and exp(-0.05 * 29.5) of white.
    EXPECT_NEAR(nearLevel, 204, 2);
    EXPECT_NEAR(farLevel, 58, 2);

    // Switching the scene's fog off (as the graphics options do) shows both at full brightness.
    RenderSettings::current(tw.world()).fog = false;
    tw.step();
    EXPECT_EQ(pixel(640 - 216, 360), 0xFFFFFFu);
    EXPECT_EQ(pixel(640 + 216, 360), 0xFFFFFFu);
}

TEST_F(RenderFixture, DirectionalLightShadesFacesAndItsColourShows) {
    nlohmann::json light = {{"name", "Sun"},
                            {"euler", {0, -90, 0}},  // travelling along -x: straight onto the faces we see
                            {"components", {{{"type", "Light"}, {"color", {1, 1, 1}}, {"intensity", 1}}}}};
    nlohmann::json env = {{"name", "Env"},
                          {"components", {{{"type", "RenderSettings"}, {"ambientLight", {0.1, 0.1, 0.1}}}}}};
    tw.load(
        scene({cameraNode(), light, env, boxNode("Box", {0, 0, 0}, "materials/test_lit", {{"rim", false}})}));
    tw.step();
    const uint32_t lit = pixel(640, 360);
    EXPECT_NEAR(red(lit), 224, 2);  // 0.8 * (0.1 ambient + 1.0 light)

    Light* sun = tw.find("/Sun")->getComponent<Light>();
    sun->color = Color(1, 0, 0);
    tw.step();
    const uint32_t reddened = pixel(640, 360);
    // Green now comes from the ambient light alone, 0.8 * 0.1 * 255 or about 20, while red stays
    // near 224.
    EXPECT_GT(red(reddened), 4 * green(reddened));

    // Turned away, only the ambient light is left.
    tw.find("/Sun")->setLocalEulerAngles({0, 90, 0});
    tw.step();
    EXPECT_NEAR(red(pixel(640, 360)), 20, 2);
}

TEST_F(RenderFixture, DissolveValueEatsTheBodyAndOnlyItsOwnCopy) {
    tw.load(scene({cameraNode(), boxNode("Body", {0, 0, 0}, "materials/test_body",
                                         {{"size", {4, 4, 4}}, {"rim", false}})}));
    MeshRenderer* body = tw.find("/Body")->getComponent<MeshRenderer>();
    const uint32_t bodyColour = 0x33CC33u;  // (0.2, 0.8, 0.2)
    std::vector<int> counts;
    for (float v : {0.0f, 0.3f, 0.6f, 1.0f}) {
        // material() hands out this renderer's own copy. After the last pass that copy holds 1,
        // while the shared material still holds the 0 it was loaded with.
        body->material()->setFloat("value", v);
        tw.step();
        counts.push_back(count(bodyColour));
    }
    EXPECT_EQ(counts[0], 288 * 288);  // a 4-unit face at 72 pixels a unit
    EXPECT_LT(counts[1], counts[0]);
    EXPECT_LT(counts[2], counts[1]);
    EXPECT_GT(counts[2], 0);
    EXPECT_EQ(counts[3], 0);
    EXPECT_EQ(body->sharedMaterial()->getFloat("value"), 0.0f);

    // Setting a material gives the body its own copy, starting at the stored value.
    auto burnt = std::make_shared<Material>(*body->sharedMaterial());
    burnt->setFloat("value", 0.25f);
    body->setMaterial(burnt);
    // The pointers differ because setMaterial copies what it is given, so the 0.9 written to the
    // body's copy below leaves burnt at 0.25.
    EXPECT_NE(body->material().get(), burnt.get());
    EXPECT_EQ(body->material()->getFloat("value"), 0.25f);
    body->material()->setFloat("value", 0.9f);
    EXPECT_EQ(burnt->getFloat("value"), 0.25f);
}

TEST_F(RenderFixture, PostProcessingEffectsChangeTheFrameWhilePresentAndActive) {
    tw.world().assets().putJson("materials/test_glow",
                                {{"color", {0.1, 0.1, 0.1}}, {"emission", {1, 0.5, 0.1}}});
    nlohmann::json volume = {{"name", "Volume"},
                             {"components",
                              {{{"type", "PostProcessVolume"},
                                {"profile",
                                 {{"bloom", {{"intensity", 2}, {"skipIterations", 1}}},
                                  {"colorAdjustments", {{"saturation", -100}}},
                                  {"depthOfField", {{"mode", "Bokeh"}}}}}}}}};
    tw.load(scene({cameraNode(), volume, boxNode("Red", {0, 0, -3}, "materials/test_red", {{"rim", false}}),
                   boxNode("Glow", {0, 0, 3}, "materials/test_glow", {{"rim", false}})}));
    auto* vol = tw.find("/Volume")->getComponent<PostProcessVolume>();
    // A fatal check, because the next line dereferences the same pointer.
    ASSERT_NE(vol->profile.tryGet<DepthOfField>(), nullptr);
    EXPECT_EQ(vol->profile.tryGet<DepthOfField>()->mode, DepthOfFieldMode::Bokeh);
    tw.step();
    // Saturation -100: the red box is grey.
    const uint32_t grey = pixel(640 - 216, 360);
    EXPECT_EQ(red(grey), green(grey));
    EXPECT_EQ(green(grey), blue(grey));
    // Bloom: a halo lights the dark background around the glowing box.
    const int haloWithBloom = red(pixel(640 + 216, 360 - 50));
    // The glowing box is 72 pixels high, so its top edge is 36 above the centre and this sample,
    // at 50, lies 14 pixels outside it. Any red here has spread from the box.
    EXPECT_GT(haloWithBloom, 0);

    // The two effects are switched off in different ways: clearing active leaves the effect in the
    // profile, while remove takes it out, so that tryGet returns null. The next frame must honour
    // both, giving back pure red and a black background.
    vol->profile.tryGet<ColorAdjustments>()->active = false;
    vol->profile.remove<Bloom>();
    EXPECT_EQ(vol->profile.tryGet<Bloom>(), nullptr);
    tw.step();
    EXPECT_EQ(pixel(640 - 216, 360), 0xFF0000u);
    EXPECT_EQ(pixel(640 + 216, 360 - 50), 0x000000u);
}

}  // namespace gloam::test

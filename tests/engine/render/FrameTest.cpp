// Whole frames: determinism, particles, render scale and quality levels, and data errors.
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "RenderTestKit.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MistBand.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"

namespace gloam::test {

namespace {

nlohmann::json busyScene() {
    nlohmann::json nodes = nlohmann::json::array();
    nodes.push_back(cameraNode(false, {{"clearFlags", "Skybox"}}));
    nodes.push_back({{"name", "Sun"},
                     {"euler", {40, -120, 0}},
                     {"components", {{{"type", "Light"}, {"color", {1, 0.8, 0.7}}, {"shadows", "Soft"}}}}});
    nodes.push_back({{"name", "Env"}, {"components", {{{"type", "RenderSettings"}, {"fog", true}}}}});
    nodes.push_back(boxNode("Ground", {0, -2, 0}, "materials/test_lit", {{"size", {6, 1, 30}}}));
    nodes.push_back({{"name", "Ball"},
                     {"position", {0, 0, 2}},
                     {"components",
                      {{{"type", "MeshRenderer"}, {"mesh", "Sphere"}, {"material", "materials/test_lit"}}}}});
    nodes.push_back(
        {{"name", "Body"},
         {"position", {0, 0, -2}},
         {"components",
          {{{"type", "MeshRenderer"},
            {"mesh", "Capsule"},
            {"material", "materials/test_body"},
            {"parts", {{{"shape", "Cylinder"}, {"position", {0, 1.2, 0}}, {"scale", {0.3, 0.2, 0.3}}}}}}}}});
    nodes.push_back(
        {{"name", "Sparks"},
         {"position", {0, -1, 0}},
         {"euler", {-90, 0, 0}},
         {"components",
          {{{"type", "ParticleSystem"}, {"burstCount", 20}, {"emissionRate", 30}, {"startSpeed", 3}}}}});
    return scene(nodes);
}

uint64_t hashAfter(int frames) {
    TestWorld w;
    w.world().assets().putJson("materials/test_lit", {{"color", {0.8, 0.8, 0.8}}});
    w.world().assets().putJson("materials/test_body",
                               {{"color", {0.2, 0.8, 0.2}}, {"floats", {{"value", 0.4}}}});
    w.load(busyScene());
    w.step(frames);
    return w->system<RenderSystem>()->display()->hash();
}

}  // namespace

TEST(RenderFrame, HeadlessFramesArePixelIdenticalRunToRun) {
    const uint64_t a = hashAfter(30), b = hashAfter(30);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, hashAfter(31));  // the particles moved on: the hash sees real pixels
}

TEST_F(RenderFixture, ParticlesBurstOnPlayShowAndDieOut) {
    nlohmann::json ps = {{"name", "Puff"},
                         {"components",
                          {{{"type", "ParticleSystem"},
                            {"playOnAwake", false},
                            {"looping", false},
                            {"duration", 0.5},
                            {"burstCount", 40},
                            {"emissionRate", 0},
                            {"startLifetime", 0.5},
                            {"randomness", 0},
                            {"startSize", 0.3},
                            {"startColor", {1, 1, 1, 1}}}}}};
    tw.load(scene({cameraNode(), ps}));
    auto* p = tw.find("/Puff")->getComponent<ParticleSystem>();
    tw.step();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(count(0x000000u), 1280 * 720);

    p->play();
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 40);
    tw.step();
    EXPECT_LT(count(0x000000u), 1280 * 720);

    tw.run(0.6);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());

    p->emit(5);
    EXPECT_EQ(p->particleCount(), 5);
    p->stop();
    p->clear();
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(RenderFixture, AMistBandLiesBehindNearerShapesAndDriftsOnGameTime) {
    // Seen from x 10 at 72 pixels a unit: the band spans z -3..3 (columns 424..856) and rises from y -2 (row
    // 504) to y 0 (row 360); a red box stands in front of it.
    nlohmann::json mist = {{"name", "Mist"},
                           {"position", {0, -2, 0}},
                           {"components",
                            {{{"type", "MistBand"},
                              {"length", 6},
                              {"height", 2},
                              {"waveHeight", 0.4},
                              {"drift", 1},
                              {"color", {1, 1, 1, 0.5}}}}}};
    tw.load(
        scene({cameraNode(), mist, boxNode("Crate", {2, -1.6, 0}, "materials/test_red", {{"rim", false}})}));
    tw.step();
    EXPECT_GT(red(pixel(560, 440)), 40) << "inside the band";
    EXPECT_EQ(pixel(560, 340), 0u) << "above its highest crest";
    EXPECT_EQ(pixel(400, 440), 0u) << "beyond its west end";
    EXPECT_EQ(pixel(880, 440), 0u) << "beyond its east end";
    EXPECT_EQ(pixel(640, 470), 0xFF0000u) << "the nearer box is not misted over";

    auto* band = tw.find("/Mist")->getComponent<MistBand>();
    tw.run(1.0);
    EXPECT_NEAR(band->offset(), 1.0, 0.05);
    tw->time().setTimeScale(0);
    const float held = band->offset();
    const auto before = display().readPixels();
    tw.run(0.5);
    EXPECT_EQ(band->offset(), held) << "a paused game holds the mist";
    EXPECT_EQ(display().readPixels(), before);
}

TEST_F(RenderFixture, RenderScaleDrawsTheThreeDPassAtLowerResolution) {
    tw.load(
        scene({cameraNode(false), boxNode("Box", {0, 0.37, 0.41}, "materials/test_red", {{"rim", false}})}));
    tw.step();
    const int full = count(0xFF0000u);
    const uint64_t fullHash = display().hash();

    QualitySettings& q = QualitySettings::of(tw.world());
    q.setRenderScale(0.5f);
    tw.step();
    EXPECT_EQ(display().width(), 1280);
    const int half = count(0xFF0000u);
    EXPECT_NE(display().hash(), fullHash);
    EXPECT_NEAR(half, full, full * 0.1);

    q.setRenderScale(1.0f);
    tw.step();
    EXPECT_EQ(display().hash(), fullHash);
}

// A face's corners are finished several at a time; each must come out to the bit as one corner finished
// alone does, under every fog mode, out of focus, graded, and at the depths where fog and focus turn: behind
// the camera, at the fog's end, where the linear fog has no length.
TEST(RenderFinish, CornersFinishToTheBitAsOneCornerAtATime) {
    struct Case {
        const char* name;
        FogMode mode;
        float fogStart, fogEnd;
        bool dof, graded;
    };
    const Case cases[] = {{"linear fog", FogMode::Linear, 2, 30, false, false},
                          {"linear fog with no length", FogMode::Linear, 12, 12, false, false},
                          {"exponential fog, out of focus", FogMode::Exponential, 0, 300, true, false},
                          {"squared fog, graded", FogMode::ExponentialSquared, 0, 300, false, true},
                          {"linear fog, out of focus and graded", FogMode::Linear, 0, 40, true, true}};
    const Vec3 pts[] = {{0, 0, -1}, {1, 0, 0},  {2, 0, 0.25f}, {3, 0, 12},
                        {0, 1, 30}, {1, 1, 40}, {2, 1, 1e6f}};
    for (const Case& c : cases) {
        RenderSettings settings;
        settings.fog = true;
        settings.fogColor = Color(0.3f, 0.2f, 0.45f, 1);
        settings.fogMode = c.mode;
        settings.fogDensity = 0.07f;
        settings.fogStartDistance = c.fogStart;
        settings.fogEndDistance = c.fogEnd;
        FrameEnv env;
        env.settings = &settings;
        env.dof = c.dof;
        env.dofFocus = 8;
        env.dofStrength = 0.6f;
        env.dofColour = Vec3(0.5f, 0.1f, 0.9f);
        env.grading = {c.graded, 1.3f, 1.2f, Color(1, 0.9f, 0.8f, 1), 0.4f};
        FrameRenderer frame;
        frame.begin(env, {0, 0, 64, 64});
        for (BlendMode blend : {BlendMode::Alpha, BlendMode::Additive}) {
            for (int n = 1; n <= 7; ++n) {
                Vec4 corners[7];
                frame.finishCorners({0.9f, 0.45f, 0.05f}, 0.7f, pts, corners, n, blend);
                for (int k = 0; k < n; ++k) {
                    const Vec4 one = frame.finish({0.9f, 0.45f, 0.05f}, 0.7f, pts[k].z, blend);
                    EXPECT_EQ(std::memcmp(&one, &corners[k], sizeof one), 0)
                        << c.name << ", corner " << k << " of " << n << ", depth " << pts[k].z;
                }
            }
        }
    }
}

// Particles off the frame are dropped before their colour is worked out; one whose soft glow (a little wider
// than its size) or small square still reaches a pixel of the frame from any side must be kept.
TEST(RenderFrame, ParticlesAreDroppedOnlyWhenNothingOfThemReachesTheFrame) {
    struct Case {
        const char* name;
        float px, py;  // the centre, pixels
        float size;    // world units, 6.4 pixels each
        bool drawn;
    };
    // A size of 2 is a glow of radius 8.384 pixels; 0.5 a square 1.6 pixels either side of its centre.
    const Case cases[] = {
        {"glow reaching in from the left", -8.0f, 30, 2, true},
        {"glow just clear of the left", -8.6f, 30, 2, false},
        {"glow reaching in from the right", 72.0f, 30, 2, true},
        {"glow reaching in from above", 20, -8.0f, 2, true},
        {"glow reaching in from below", 20, 72.0f, 2, true},
        {"glow far below", 20, 140.0f, 2, false},
        {"square reaching in from the left", -1.0f, 30, 0.5f, true},
        {"square reaching in from below", 20, 64.9f, 0.5f, true},
        {"square far to the right", 90.0f, 30, 0.5f, false},
    };
    FrameEnv env;
    const RenderSettings settings;
    env.settings = &settings;
    env.view = View(Vec3(0), Quat(1, 0, 0, 0), true, 5, 60, 0.1f, 100, PixelRect{0, 0, 64, 64});
    const float ppu = env.view.pixelsPerUnit(10);
    ASSERT_FLOAT_EQ(ppu, 6.4f);
    for (const Case& c : cases) {
        FrameRenderer frame;
        frame.begin(env, {0, 0, 64, 64});
        const Vec3 at = env.view.toView(Vec3(0, 0, 10));
        const Vec2 mid = env.view.toPixels(at);
        frame.drawParticle({(c.px - mid.x) / ppu, -(c.py - mid.y) / ppu, 10}, c.size, Color(1, 0.5f, 0.1f, 1),
                           nullptr);
        EXPECT_EQ(frame.list().itemCount(), c.drawn ? 1u : 0u) << c.name;
    }
}

TEST(RenderQuality, LevelsClampAndKeepTheirOwnSettings) {
    QualitySettings q;
    EXPECT_EQ(q.names(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
    q.setQualityLevel(7);
    EXPECT_EQ(q.qualityLevel(), 3);
    q.setQualityLevel(-1);
    EXPECT_EQ(q.qualityLevel(), 0);
    q.setQualityLevel(2);
    q.setAntiAliasing(3);
    EXPECT_EQ(q.antiAliasing(), 2);
    q.setAntiAliasing(0);
    EXPECT_EQ(q.antiAliasing(), 0);
    q.setRenderScale(0.8f);
    EXPECT_FLOAT_EQ(q.renderScale(), 0.8f);
    q.setRenderScale(1.0f);
    EXPECT_FLOAT_EQ(q.renderScale(), 1.0f);

    EXPECT_FALSE(q.configure(nlohmann::json::parse(R"({"levels": [{"name": "Only", "renderScale": 1}]})")));
    EXPECT_EQ(q.qualityLevel(), 0);
    auto err = q.configure(nlohmann::json::parse(R"({"levels": [{"name": "Bad", "renderScale": 5}]})"));
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("render scale"), std::string::npos);
    EXPECT_EQ(q.names(), (std::vector<std::string>{"Only"}));
}

TEST_F(RenderFixture, BadRenderDataIsAClearLoadError) {
    struct Case {
        nlohmann::json component;
        std::string expect;
    };
    tw.world().assets().putJson("materials/test_badblend", {{"color", {1, 0, 0}}, {"blend", "glow"}});
    const std::vector<Case> cases = {
        {{{"type", "MeshRenderer"}, {"material", "materials/test_badblend"}}, "unknown blend \"glow\""},
        {{{"type", "MeshRenderer"}, {"mesh", "Teapot"}}, "unknown value \"Teapot\""},
        {{{"type", "MeshRenderer"},
          {"mesh", "Custom"},
          {"meshData", {{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"triangles", {0, 1, 3}}}}},
         "index 3"},
        {{{"type", "MeshRenderer"}, {"meshData", {{"vertices", {{0, 0, 0}}}, {"triangles", {0, 0}}}}},
         "not a multiple of 3"},
        {{{"type", "MeshRenderer"}, {"material", "materials/none_such"}}, "none_such"},
        {{{"type", "PostProcessVolume"}, {"profile", {{"glare", {}}}}}, "unknown field \"glare\""},
    };
    for (const Case& c : cases) {
        try {
            tw.load(scene({{{"name", "Thing"}, {"components", {c.component}}}}));
            ADD_FAILURE() << "loaded: " << c.component.dump();
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("/Thing"), std::string::npos) << e.what();
        }
    }
}

}  // namespace gloam::test

namespace gloam::test {

// Transforms gone wrong in game code (a division by zero, a runaway scale) draw nothing odd and never crash.
TEST_F(RenderFixture, NonFiniteAndHugeTransformsAreSkippedSafely) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    tw.load(scene({cameraNode(false),
                   boxNode("A", {0, 0, 0}, "materials/test_red"),
                   boxNode("B", {0, 0, 0}, "materials/test_red"),
                   boxNode("C", {0, 0, 0}, "materials/test_red"),
                   {{"name", "P"}, {"components", {{{"type", "ParticleSystem"}, {"burstCount", 10}}}}}}));
    tw.find("/A")->setLocalPosition({nan, 0, 0});
    tw.find("/B")->setLocalScale({inf, 1, 1});
    tw.find("/C")->setLocalScale({1e20f, 1e20f, 1e20f});
    tw.find("/P")->setLocalPosition({0, nan, 0});
    tw.step(3);
    EXPECT_EQ(display().width(), 1280);
    tw.find("/A")->setLocalPosition({0, 0, 0});
    tw.find("/B")->setLocalScale({1, 1, 1});
    tw.find("/C")->setLocalScale({1, 1, 1});
    tw.step();
    EXPECT_EQ(pixel(640, 360), 0xFF0000u);
}

namespace {

// A still scene where one thing at a time changes: a box, a card seen from both sides, a parted figure, a
// point light, a sun and the ambient light.
nlohmann::json changingScene() {
    nlohmann::json nodes = nlohmann::json::array();
    nodes.push_back(cameraNode(false));
    nodes.push_back({{"name", "Sun"},
                     {"euler", {30, -110, 0}},
                     {"components", {{{"type", "Light"}, {"color", {1, 0.9, 0.8}}, {"shadows", "Soft"}}}}});
    nodes.push_back(
        {{"name", "Torch"},
         {"position", {3, 1, 1}},
         {"components",
          {{{"type", "Light"}, {"lightType", "Point"}, {"color", {1, 0.5, 0.2}}, {"range", 6}}}}});
    nodes.push_back(
        {{"name", "Env"}, {"components", {{{"type", "RenderSettings"}, {"ambientLight", {0.2, 0.2, 0.3}}}}}});
    nodes.push_back(boxNode("Ground", {0, -2, 0}, "materials/test_lit", {{"size", {6, 1, 12}}}));
    nodes.push_back(boxNode("Crate", {1, -1, -2}, "materials/test_lit"));
    nodes.push_back({{"name", "Card"},
                     {"position", {0, 0, 2}},
                     {"euler", {0, -60, 0}},
                     {"components",
                      {{{"type", "MeshRenderer"},
                        {"mesh", "Quad"},
                        {"material", "materials/test_lit"},
                        {"twoSided", true}}}}});
    nodes.push_back(
        {{"name", "Figure"},
         {"position", {0, 0, -1}},
         {"components",
          {{{"type", "MeshRenderer"},
            {"mesh", "Capsule"},
            {"material", "materials/test_lit"},
            {"parts", {{{"shape", "Sphere"}, {"position", {0, 1.3, 0}}, {"scale", {0.6, 0.6, 0.6}}}}}}}}});
    return scene(nodes);
}

nlohmann::json& nodeNamed(nlohmann::json& scene, const std::string& name) {
    for (auto& n : scene["nodes"])
        if (n["name"] == name) return n;
    throw std::runtime_error("no node " + name);
}

std::vector<uint32_t> framePixels(TestWorld& w) {
    return w->system<RenderSystem>()->display()->readPixels();
}

// The frame a world loaded straight into this state draws.
std::vector<uint32_t> freshFrame(const nlohmann::json& scene) {
    TestWorld w;
    w.world().assets().putJson("materials/test_lit", {{"color", {0.8, 0.8, 0.8}}});
    w.load(scene);
    w.step();
    return framePixels(w);
}

struct StillSceneChange {
    std::string name;
    // Changes the running world and the scene data alike.
    std::function<void(TestWorld&, nlohmann::json&)> apply;
};

}  // namespace

// Meshes that stay still keep what they worked out from one frame to the next; whatever changes must still
// show exactly as in a world that started out that way.
TEST_F(RenderFixture, StillMeshesDrawExactlyAsFreshOnesWhateverChanges) {
    const std::vector<StillSceneChange> changes = {
        {"CrateMoves",
         [](TestWorld& w, nlohmann::json& s) {
             w.find("/Crate")->setLocalPosition({1, -0.5f, -1});
             nodeNamed(s, "Crate")["position"] = {1, -0.5, -1};
         }},
        {"FigureParentMoves",
         [](TestWorld& w, nlohmann::json& s) {
             w.find("/Figure")->setLocalPosition({0, 0.5f, -1.5f});
             nodeNamed(s, "Figure")["position"] = {0, 0.5, -1.5};
         }},
        {"CrateResized",
         [](TestWorld& w, nlohmann::json& s) {
             w.find("/Crate")->getComponent<MeshRenderer>()->size = Vec3(2, 1, 1);
             nodeNamed(s, "Crate")["components"][0]["size"] = {2, 1, 1};
         }},
        {"TorchMoves",
         [](TestWorld& w, nlohmann::json& s) {
             w.find("/Torch")->setLocalPosition({2, 0, -1});
             nodeNamed(s, "Torch")["position"] = {2, 0, -1};
         }},
        {"TorchDims",
         [](TestWorld& w, nlohmann::json& s) {
             w.find("/Torch")->getComponent<Light>()->intensity = 0.4f;
             nodeNamed(s, "Torch")["components"][0]["intensity"] = 0.4;
         }},
        {"SunTurns",
         [](TestWorld& w, nlohmann::json& s) {
             w.find("/Sun")->setLocalEulerAngles({50, -70, 0});
             nodeNamed(s, "Sun")["euler"] = {50, -70, 0};
         }},
        {"AmbientChanges",
         [](TestWorld& w, nlohmann::json& s) {
             RenderSettings::current(w.world()).ambientLight = Color(0.4f, 0.1f, 0.1f);
             nodeNamed(s, "Env")["components"][0]["ambientLight"] = {0.4, 0.1, 0.1};
         }},
        // Outlines and their hulls are kept while the camera stays: a slight slide or a zoom alone must
        // still move every rim.
        {"CameraSlidesALittle",
         [](TestWorld& w, nlohmann::json& s) {
             w.find("/Cam")->setLocalPosition({10, 0.02f, 0.03f});
             nodeNamed(s, "Cam")["position"] = {10, 0.02, 0.03};
         }},
        {"CameraZooms",
         [](TestWorld& w, nlohmann::json& s) {
             w.find("/Cam")->getComponent<Camera>()->fieldOfView = 50;
             nodeNamed(s, "Cam")["components"][0]["fieldOfView"] = 50;
         }},
        {"CameraGoesRoundToTheCardsBack",
         [](TestWorld& w, nlohmann::json& s) {
             w.find("/Cam")->setLocalPosition({10, 0.5f, 6});
             nodeNamed(s, "Cam")["position"] = {10, 0.5, 6};
         }},
    };
    nlohmann::json data = changingScene();
    tw.load(data);
    tw.step(2);
    ASSERT_EQ(framePixels(tw), freshFrame(data));
    for (const StillSceneChange& c : changes) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> before = framePixels(tw);
        c.apply(tw, data);
        // A moved camera is drawn between its last two fixed steps' poses for a frame or two.
        tw.step(2);
        const std::vector<uint32_t> after = framePixels(tw);
        EXPECT_NE(after, before);  // the change shows
        EXPECT_EQ(after, freshFrame(data));
        tw.step();
        EXPECT_EQ(framePixels(tw), after);  // and stays
    }
}

}  // namespace gloam::test

namespace {

struct FarNodeCase {
    std::string name;
    nlohmann::json node;  // a figure placed far to the right whose red shape reaches the middle of the view
};

class FarNodeShapes : public RenderFixture, public ::testing::WithParamInterface<FarNodeCase> {};

nlohmann::json farFigure(nlohmann::json extraNode, nlohmann::json renderer) {
    renderer["type"] = "MeshRenderer";
    renderer["material"] = "materials/test_red";
    renderer["rim"] = false;
    nlohmann::json n = {{"name", "Far"}, {"position", {0, 0, 40}}, {"components", {renderer}}};
    for (auto& [k, v] : extraNode.items()) n[k] = v;
    return n;
}

nlohmann::json partAt(float z) {
    return {{{"shape", "Box"}, {"position", {0, 0, z}}}};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, FarNodeShapes,
    ::testing::Values(FarNodeCase{"PartOffset", farFigure({}, {{"mesh", "None"}, {"parts", partAt(-40)}})},
                      FarNodeCase{"MainShapeCentre",
                                  farFigure({}, {{"mesh", "Box"}, {"center", {0, 0, -40}}})},
                      FarNodeCase{"ScaledNode", farFigure({{"scale", {1, 1, 10}}},
                                                          {{"mesh", "None"}, {"parts", partAt(-4)}})},
                      FarNodeCase{"TurnedNode", farFigure({{"euler", {0, 180, 0}}},
                                                          {{"mesh", "None"}, {"parts", partAt(40)}})}),
    [](const ::testing::TestParamInfo<FarNodeCase>& i) { return i.param.name; });

// A renderer whose node lies far outside the view is still drawn where its shapes reach into it, however far
// they sit from the node, and it comes and goes with the view, frame after frame.
TEST_P(FarNodeShapes, ShapesReachingIntoTheViewAreDrawn) {
    tw.load(scene({cameraNode(), GetParam().node}));
    tw.step(3);
    EXPECT_EQ(pixel(640, 360), 0xFF0000u);
    tw.find("/Cam")->setLocalPosition({10, 0, 200});
    tw.step(3);
    EXPECT_EQ(count(0xFF0000u), 0);
    tw.find("/Cam")->setLocalPosition({10, 0, 0});
    tw.step(3);
    EXPECT_EQ(pixel(640, 360), 0xFF0000u);
}

namespace gloam::test {

// The levels' camera: orthographic, looking along -x, sliding along z so that shapes cross the sides of the
// screen while a crate and a torch move every frame. Each frame must show exactly what a world that started
// out so shows: the faces kept as turned to the camera, the faces dropped off the sides before being lit and
// the faces lit straight from the lights while their mesh moves.
TEST_F(RenderFixture, ASlidingSideViewDrawsExactlyAsFreshFrames) {
    nlohmann::json data = changingScene();
    nodeNamed(data, "Cam") = cameraNode(true);
    // Posts and balls all along the way, so that some stand across a side of the screen in every frame.
    for (int i = 0; i < 13; ++i) {
        data["nodes"].push_back(boxNode("Post" + std::to_string(i), {0, -1, -9 + 1.7 * i},
                                        "materials/test_lit", {{"size", {0.6, 3, 0.6}}}));
        data["nodes"].push_back({{"name", "Ball" + std::to_string(i)},
                                 {"position", {0, 1.5, -8 + 1.7 * i}},
                                 {"components",
                                  {{{"type", "MeshRenderer"},
                                    {"mesh", "Sphere"},
                                    {"size", {1.2, 1.2, 1.2}},
                                    {"material", "materials/test_lit"}}}}});
    }
    tw.load(data);
    tw.step(2);
    ASSERT_EQ(framePixels(tw), freshFrame(data));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("slide " + std::to_string(k));
        const float z = 1.3f * static_cast<float>(k), y = 0.1f * static_cast<float>(k);
        tw.find("/Cam")->setLocalPosition({10, y, z});
        nodeNamed(data, "Cam")["position"] = {10, y, z};
        tw.step();
        tw.find("/Crate")->setLocalPosition({1, -1, -2 + 0.6f * static_cast<float>(k)});
        nodeNamed(data, "Crate")["position"] = {1, -1, -2 + 0.6 * k};
        tw.find("/Torch")->setLocalPosition({3, 1, 1 - 0.8f * static_cast<float>(k)});
        nodeNamed(data, "Torch")["position"] = {3, 1, 1 - 0.8 * k};
        // The camera is drawn between its last two fixed steps' poses for a frame.
        tw.step();
        EXPECT_EQ(framePixels(tw), freshFrame(data));
    }
}

// Shapes standing across each side of the screen are drawn right up to it: faces off the screen are dropped
// early, the ones reaching into it are not.
TEST_F(RenderFixture, ShapesAcrossTheSidesOfTheScreenReachItsEdges) {
    nlohmann::json nodes = nlohmann::json::array();
    nodes.push_back(cameraNode(true));
    for (const char* name : {"Left", "Right", "Top", "Bottom"})
        nodes.push_back(
            {{"name", name},
             {"components",
              {{{"type", "MeshRenderer"}, {"mesh", "Sphere"}, {"material", "materials/test_red"}}}}});
    tw.load(scene(nodes));
    tw.step();
    const int w = display().width(), h = display().height();
    // Half the view's width and height in world units; screen right is +z, up is +y.
    const float halfH = 5, halfW = halfH * static_cast<float>(w) / static_cast<float>(h);
    tw.find("/Left")->setLocalPosition({0, 0, -halfW});
    tw.find("/Right")->setLocalPosition({0, 0, halfW});
    tw.find("/Top")->setLocalPosition({0, halfH, 0});
    tw.find("/Bottom")->setLocalPosition({0, -halfH, 0});
    tw.step();
    constexpr uint32_t kRed = 0xFF0000;
    EXPECT_EQ(pixel(0, h / 2), kRed);
    EXPECT_EQ(pixel(w - 1, h / 2), kRed);
    EXPECT_EQ(pixel(w / 2, 0), kRed);
    EXPECT_EQ(pixel(w / 2, h - 1), kRed);
}

}  // namespace gloam::test

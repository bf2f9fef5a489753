// The graphics options applied to a scene at its creation, and the developer panel's switches, through the
// real engine.
#include <gtest/gtest.h>

#include <ostream>

#include <regex>

#include "TestWorld.h"
#include "data/SaveKeys.h"
#include "data/settings.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Text.h"
#include "frontend/debugscene.h"

using namespace gloam;

namespace {

// A scene with fog on or off, a volume with bloom and (optionally) depth of field, one costly object and its
// cheap stand-in; both start active so each case shows what the controller switched.
nlohmann::json qualityScene(bool sceneFog, bool withDof) {
    // The 9 differs from both values the controller is given, low 4 and high 1, so finding it
    // afterwards proves that bloom's setting was left alone.
    nlohmann::json profile = {{"bloom", {{"active", true}, {"skipIterations", 9}}}};
    // Without depth of field the key is left out altogether rather than set inactive, so the test
    // can tell whether the controller adds the effect.
    if (withDof) profile["depthOfField"] = {{"active", true}, {"mode", "Off"}};
    return {{"version", 1},
            {"nodes",
             {{{"name", "Env"}, {"components", {{{"type", "RenderSettings"}, {"fog", sceneFog}}}}},
              {{"name", "Volume"}, {"components", {{{"type", "PostProcessVolume"}, {"profile", profile}}}}},
              {{"name", "Mist"}},
              {{"name", "FlatMist"}},
              {{"name", "Graphics"},
               {"components",
                {{{"type", "graphicsController"},
                  {"globvolume", "/Volume:PostProcessVolume"},
                  {"toEnable", {"/Mist"}},
                  {"toDisable", {"/FlatMist"}},
                  {"low", 4},
                  {"high", 1}}}}}}}};
}

// The cases fill this struct by position, so the order of the fields must match the columns of the
// table below.
struct QualityCase {
    const char* name;
    int quality;
    bool vfx, fogOption, sceneFog, withDof;
    // expected
    bool effects;  // bloom and depth of field active, the costly object shown, the stand-in hidden
    int skip;      // bloom skip iterations (9: untouched)
    // Compared only when the scene has depth of field; otherwise the value in the table has no
    // effect.
    DepthOfFieldMode mode;
    bool fog;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of QualityCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const QualityCase& c, std::ostream* os) {
    *os << c.name;
}

class GraphicsQuality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(GraphicsQuality, AppliesTheSavedOptionsAtCreation) {
    const QualityCase& c = GetParam();
    test::StoreSandbox sandbox;
    settings s;
    s.quality = c.quality;
    s.vfx = c.vfx;
    s.fog = c.fogOption;
    // The options must be stored before the scene loads, because the controller applies them when
    // it is created.
    saveStore().save(SaveKeys::Setting, s);
    test::TestWorld tw;
    tw.load(qualityScene(c.sceneFog, c.withDof));
    tw.step();
    VolumeProfile& p = tw.find("/Volume")->getComponent<PostProcessVolume>()->profile;
    ASSERT_TRUE(p.has<Bloom>());
    EXPECT_EQ(p.bloom->active, c.effects);
    EXPECT_EQ(p.bloom->skipIterations, c.skip);
    // Switching off leaves the effect in the profile and only clears its active flag, so has()
    // still answers as the scene was built.
    EXPECT_EQ(p.has<DepthOfField>(), c.withDof) << "an effect is never added";
    if (c.withDof) {
        EXPECT_EQ(p.depthOfField->active, c.effects);
        EXPECT_EQ(p.depthOfField->mode, c.mode);
    }
    EXPECT_EQ(tw.find("/Mist")->activeSelf(), c.effects);
    EXPECT_EQ(tw.find("/FlatMist")->activeSelf(), !c.effects);
    // In the table fog stays on only when both the scene has it and the option allows it.
    EXPECT_EQ(RenderSettings::current(tw.world()).fog, c.fog);
}

constexpr auto Off = DepthOfFieldMode::Off;
constexpr auto Gaussian = DepthOfFieldMode::Gaussian;
constexpr auto Bokeh = DepthOfFieldMode::Bokeh;

// In these rows qualities 0 and 1 switch the effects off whatever the detail option says. At 2 and
// 3 they are on, and the option chooses between skip 1 with Bokeh and skip 4 with Gaussian. The
// last argument turns the case name into the test name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicsQuality,
    ::testing::Values(
        // name, quality, vfx, fog option, scene fog, depth of field | effects, skip, mode, fog
        QualityCase{"Quality0", 0, false, true, true, true, false, 9, Off, true},
        QualityCase{"Quality1WithDetailIsLikeQuality0", 1, true, true, true, true, false, 9, Off, true},
        QualityCase{"Quality2WithDetail", 2, true, true, true, true, true, 1, Bokeh, true},
        QualityCase{"Quality3WithoutDetail", 3, false, true, true, true, true, 4, Gaussian, true},
        QualityCase{"HighWithoutDepthOfFieldStillSetsBloom", 3, true, true, true, false, true, 1, Off, true},
        QualityCase{"FogAllowedKeepsAFoglessSceneFogless", 2, true, true, false, true, true, 1, Bokeh, false},
        QualityCase{"FogRefusedSwitchesFogOff", 0, false, false, true, true, false, 9, Off, false}),
    [](const auto& c) { return std::string(c.param.name); });

class DebugPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        // The empty objects in the profile are enough for has() to find each effect. The order of
        // "todisables" sets the indices for disableobj: 0 is Trees, 1 is Mist.
        tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [
          {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
          {"name": "Volume", "components": [{"type": "PostProcessVolume",
              "profile": {"bloom": {}, "colorAdjustments": {}, "depthOfField": {}}}]},
          {"name": "Trees"}, {"name": "Mist"},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Info", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "Panel", "active": false}]},
          {"name": "Debug", "components": [{"type": "debugscene", "todisables": ["/Trees", "/Mist"],
              "tex": "/Canvas/Info:Text", "vol": "/Volume:PostProcessVolume", "panel": "/Canvas/Panel"}]}]})"));
        tw.step();
        dbg = tw.find("/Debug")->getComponent<debugscene>();
    }
    test::TestWorld tw;
    debugscene* dbg = nullptr;
};

TEST_F(DebugPanel, RenderScaleTogglesBetweenFullAndFourFifths) {
    QualitySettings& q = QualitySettings::of(tw.world());
    // The switch alternates, so the expectations below hold only when it starts from full scale.
    ASSERT_FLOAT_EQ(q.renderScale(), 1.0f);
    dbg->changeres();
    EXPECT_FLOAT_EQ(q.renderScale(), 0.8f);
    EXPECT_FALSE(dbg->def);
    dbg->changeres();
    EXPECT_FLOAT_EQ(q.renderScale(), 1.0f);
    EXPECT_TRUE(dbg->def);
}

TEST_F(DebugPanel, EachSwitchActsOnItsOwnTarget) {
    VolumeProfile& p = tw.find("/Volume")->getComponent<PostProcessVolume>()->profile;
    // Unlike the graphics controller, the panel takes the effect out of the profile, so has()
    // turns false.
    dbg->disablebloom();
    EXPECT_FALSE(p.has<Bloom>());
    EXPECT_TRUE(p.has<ColorAdjustments>());
    dbg->disablecolor();
    EXPECT_FALSE(p.has<ColorAdjustments>());
    EXPECT_TRUE(p.has<DepthOfField>());

    // Index 1 is the second entry, Mist; the same call again switches it back on.
    dbg->disableobj(1);
    EXPECT_TRUE(tw.find("/Trees")->activeSelf());
    EXPECT_FALSE(tw.find("/Mist")->activeSelf());
    dbg->disableobj(1);
    EXPECT_TRUE(tw.find("/Mist")->activeSelf());
    dbg->disableobj(2);  // past the list: nothing
    // No expectation follows these two calls; the check is that they return normally with an index
    // outside the list of two.
    dbg->disableobj(-1);

    Camera* cam = tw.find("/Cam")->getComponent<Camera>();
    dbg->shadowsonoff();
    EXPECT_FALSE(cam->renderShadows);
    dbg->shadowsonoff();
    EXPECT_TRUE(cam->renderShadows);
}

TEST_F(DebugPanel, ShowsTheDeviceAndWholeMegabytesAndF3TogglesThePanel) {
    const std::string info = tw.find("/Canvas/Info")->getComponent<Text>()->text;
    std::smatch m;
    // The whole text has to match: one word without spaces, exactly two spaces, then digits, as in
    // "Linux  85". The matches point into info, which is why the text is kept in a variable of its
    // own.
    ASSERT_TRUE(std::regex_match(info, m, std::regex(R"((\S+)  (\d+))"))) << info;
    EXPECT_GT(std::stoi(m[2]), 0) << "a running process holds some memory";
    // The upper bound catches a wrong unit: 50 MB given in bytes would be 52428800.
    EXPECT_LT(std::stoi(m[2]), 100000);
    Node* panel = tw.find("/Canvas/Panel");
    tw->input().press(KeyCode::F3);
    tw.step();
    EXPECT_TRUE(panel->activeSelf());
    tw->input().release(KeyCode::F3);
    // Two frames, so that a toggle on release or shortly after it would show. The release also
    // makes the next press a new one.
    tw.step(2);
    EXPECT_TRUE(panel->activeSelf()) << "holding or releasing the key does nothing more";
    tw->input().press(KeyCode::F3);
    tw.step();
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace

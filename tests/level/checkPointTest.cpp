/*
 * Covers what a checkpoint leaves behind and how the popup text moves. dest() hands the marker
 * over to the scene root and switches it on before the checkpoint is removed, so the marker
 * survives. The popup mixes two clocks: its rise and its lifetime count frames, while its fade
 * follows game time, and the tests tell them apart by running it paused and unpaused.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/checkPoint.h"
#include "level/popup.h"

using namespace gloam;

TEST(CheckPoint, DestLeavesItsMarkerStandingAndRemovesTheCheckpoint) {
    test::TestWorld tw;
    tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [
      {"name": "Level", "position": [0, 1, 0], "children": [
        {"name": "Chk", "tag": "chkpoint", "position": [0, 2, 30], "scale": [2, 2, 2],
         "components": [{"type": "checkPoint", "index": 1, "end": "./Flag"}],
         "children": [{"name": "Flag", "active": false, "position": [0, 1, 0]}]}]}]})"));
    tw.step();
    Node* flag = tw.find("/Level/Chk/Flag");
    ASSERT_NE(flag, nullptr);
    // The parents' offsets and the scale of 2 place the flag at height 1 + 2 + 2 * 1 = 5 and depth
    // 30. It has to keep that place when its parent becomes the root.
    const Vec3 where = flag->position();
    tw.find("/Level/Chk")->getComponent<checkPoint>()->dest();
    EXPECT_EQ(flag->parent(), &tw->root());
    EXPECT_TRUE(flag->activeInHierarchy());
    EXPECT_NEAR(glm::distance(flag->position(), where), 0.0f, 1e-5f);
    // The checkpoint is removed in the following step. The flag pointer stays valid because the
    // flag is no longer its child.
    tw.step();
    EXPECT_EQ(tw.find("/Level/Chk"), nullptr);
    EXPECT_EQ(tw.find("/Flag"), flag) << "the marker outlives its checkpoint";
}

// The scene gives no "end", so the component has no marker and dest() must get by without one.
TEST(CheckPoint, WithoutAMarkerDestOnlyRemovesIt) {
    test::TestWorld tw;
    tw.load(nlohmann::json::parse(
        R"({"version": 1, "nodes": [{"name": "Chk", "components": [{"type": "checkPoint", "index": 0}]}]})"));
    tw.find("/Chk")->getComponent<checkPoint>()->dest();
    tw.step();
    EXPECT_EQ(tw.find("/Chk"), nullptr);
}

namespace {
// The height of 300 and the alpha of 0.3 are deliberately not the starting values, so the test can
// see the popup reset them to -90 and 1.
const char* kPopupScene = R"({"version": 1, "nodes": [{"name": "HUD", "components": [{"type": "Canvas"}],
    "children": [{"name": "Popup", "components": [
        {"type": "RectTransform", "anchoredPosition": [40, 300]},
        {"type": "Text", "text": "Checkpoint", "color": [1, 0.8, 0.2, 0.3]},
        {"type": "popup"}]}]}]})";
}

TEST(Popup, RisesFor321FramesAndGoesInThe322ndEvenWhilePaused) {
    test::TestWorld tw;
    // Paused before the load, so anything that still moves must be counting frames.
    tw->time().setTimeScale(0);
    tw.load(nlohmann::json::parse(kPopupScene));
    Node* n = tw.find("/HUD/Popup");
    auto* rect = n->getComponent<RectTransform>();
    auto* text = n->getComponent<Text>();
    EXPECT_EQ(rect->anchoredPosition, Vec2(40, -90)) << "each copy starts at -90, keeping x";
    EXPECT_EQ(text->color, Color(1, 0.8f, 0.2f, 1));
    tw.step(100);
    // Each frame closes 1% of the gap to 10. The gap starts at 10 - (-90) = 100 and is about 36.6
    // after 100 frames, which puts the text near -26.6.
    EXPECT_NEAR(rect->anchoredPosition.y, 10 - 100 * std::pow(0.99f, 100), 1e-3f);
    EXPECT_EQ(text->displayedColor().a, 1.0f) << "the fade runs in game time: it stands still while paused";
    tw.step(221);
    ASSERT_NE(tw.find("/HUD/Popup"), nullptr);
    // 100 + 221 = 321 frames have run. The gap is down to about 3.97, so the text stands near
    // 6.03, and the next step removes it.
    EXPECT_GT(rect->anchoredPosition.y, 6.0f);
    tw.step();
    EXPECT_EQ(tw.find("/HUD/Popup"), nullptr);
}

TEST(Popup, FadesOutWhileTheGameRuns) {
    test::TestWorld tw;
    tw.load(nlohmann::json::parse(kPopupScene));
    auto* text = tw.find("/HUD/Popup")->getComponent<Text>();
    // 60 and then 180 frames both lie inside the 321-frame life, so the text pointer is still
    // good.
    tw.step(60);
    const float a1 = text->displayedColor().a;
    tw.step(120);
    const float a2 = text->displayedColor().a;
    EXPECT_LT(a1, 0.8f);
    EXPECT_LT(a2, a1);
    EXPECT_EQ(text->displayedColor().r, 1.0f);
}

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace gloam;
using namespace gloam::test;

namespace {

json layoutScene(double match) {
    return canvasScene(
        {uiNode("TopRight",
                {rectTransform({-20, -10}, {200, 100}, {1, 1}, {1, 1}, {1, 1}), {{"type", "Image"}}}),
         uiNode("Panel", {rectTransform({0, 0}, {-40, -40}, {0, 0}, {1, 1})},
                {uiNode("Plain", {{{"type", "Image"}}}),
                 uiNode("Half", {rectTransform({0, 0}, {0, 0}, {0, 0}, {0.5, 1})})}),
         [] {
             json n = uiNode("Scaled", {rectTransform({0, 0}, {100, 50})},
                             {uiNode("Inner", {rectTransform({10, 5}, {20, 10}, {0, 0}, {0, 0}, {0, 0})})});
             n["scale"] = {2, 2, 1};
             return n;
         }()},
        match);
}

void expectRect(const UiRect& r, Vec2 min, Vec2 size, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
    EXPECT_NEAR(r.size.x, size.x, 1e-3) << what;
    EXPECT_NEAR(r.size.y, size.y, 1e-3) << what;
}

}  // namespace

TEST(UiLayout, RectanglesFollowAnchorsPivotScaleAndScreenSize) {
    struct Case {
        int w, h;
        double match;
        float scale;    // pixels per canvas unit
        float canvasW;  // canvas width in units (height follows)
    };
    const Case cases[] = {
        {1280, 720, 0.0, 1.0f, 1280},  // the reference resolution
        {640, 360, 0.0, 0.5f, 1280},   // half size: same canvas, half the pixels
        {1920, 720, 1.0, 1.0f, 1920},  // wider screen matched on height: more canvas units across
        {2560, 720, 0.5, std::sqrt(2.0f), 2560 / std::sqrt(2.0f)},  // blended in log space
    };
    for (const Case& c : cases) {
        const std::string at =
            std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        EngineOptions options;
        options.width = c.w;
        options.height = c.h;
        TestWorld tw(Assets::defaultRoot(), options);
        tw.load(layoutScene(c.match));
        tw.step();
        ASSERT_EQ(uiOf(tw).screenSize(), Vec2(c.w, c.h)) << at;
        const float cw = c.canvasW, ch = c.h / c.scale;
        auto rt = [&](const char* path) { return tw.find(path)->getComponent<RectTransform>(); };
        EXPECT_NEAR(rt("/Canvas/TopRight")->canvasScale(), c.scale, 1e-4) << at;

        expectRect(rt("/Canvas/TopRight")->canvasRect(), {cw - 220, ch - 110}, {200, 100}, at + " TopRight");
        expectRect(rt("/Canvas/TopRight")->screenRect(), Vec2(cw - 220, ch - 110) * c.scale,
                   Vec2(200, 100) * c.scale, at + " TopRight pixels");
        expectRect(rt("/Canvas/Panel")->canvasRect(), {20, 20}, {cw - 40, ch - 40}, at + " Panel");
        expectRect(rt("/Canvas/Panel/Half")->canvasRect(), {20, 20}, {(cw - 40) / 2, ch - 40}, at + " Half");
        // The scaled node doubles about its pivot, and so do its children.
        expectRect(rt("/Canvas/Scaled")->canvasRect(), {cw / 2 - 100, ch / 2 - 50}, {200, 100},
                   at + " Scaled");
        expectRect(rt("/Canvas/Scaled/Inner")->canvasRect(), {cw / 2 - 80, ch / 2 - 40}, {40, 20},
                   at + " Inner");
        EXPECT_EQ(rt("/Canvas/Scaled")->size(), Vec2(100, 50)) << "size() is in the element's own units";

        // A node without a rectangle fills its parent: what the UI draws there proves it.
        bool plainDrawn = false;
        for (const UiDrawItem& item : uiOf(tw).collect())
            if (item.graphic->node().name() == "Plain") {
                plainDrawn = true;
                expectRect(item.screenRect, Vec2(20, 20) * c.scale, Vec2(cw - 40, ch - 40) * c.scale,
                           at + " Plain");
            }
        EXPECT_TRUE(plainDrawn) << at;
    }
}

TEST(UiLayout, ScreenPositionAndSizeWriteBackThroughAnchors) {
    EngineOptions options;
    options.width = 640;
    options.height = 360;
    TestWorld tw(Assets::defaultRoot(), options);
    tw.load(layoutScene(0));
    auto* half = tw.find("/Canvas/Panel/Half")->getComponent<RectTransform>();
    // Stretched anchors: setSize changes sizeDelta so the rectangle gets exactly that size.
    half->setSize({300, 200});
    expectRect(half->canvasRect(), {20 + (620 - 300) / 2.0f, 20 + (680 - 200) / 2.0f}, {300, 200}, "resized");
    half->setSize({-5, 10});
    EXPECT_EQ(half->size(), Vec2(0, 10)) << "negative sizes count as nothing";

    // The pivot lands on the screen point (pixels, y up) whatever the parents and scale.
    auto* inner = tw.find("/Canvas/Scaled/Inner")->getComponent<RectTransform>();
    inner->setScreenPosition({100, 50});
    EXPECT_NEAR(inner->screenPosition().x, 100, 1e-3);
    EXPECT_NEAR(inner->screenPosition().y, 50, 1e-3);
    // screenToLocal is measured from the pivot in the element's own (scaled) units.
    const Vec2 local = inner->screenToLocal({110, 50});
    EXPECT_NEAR(local.x, 10, 1e-3) << "10 pixels at scale 0.5 x 2 is 10 local units";
    EXPECT_NEAR(local.y, 0, 1e-3);
}

TEST(UiLayout, CanvasesDrawBySortOrderAndTheTopOneIsHit) {
    TestWorld tw;
    json scene = {{"version", 1},
                  {"nodes",
                   {uiNode("Top", {{{"type", "Canvas"}, {"sortOrder", 5}}},
                           {uiNode("A", {rectTransform({0, 0}, {100, 100}), {{"type", "Image"}}})}),
                    uiNode("Bottom", {{{"type", "Canvas"}, {"sortOrder", -1}}},
                           {uiNode("B", {rectTransform({0, 0}, {100, 100}), {{"type", "Image"}}})})}}};
    tw.load(scene);
    tw.step();
    auto items = uiOf(tw).collect();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic->node().name(), "B");
    EXPECT_EQ(uiOf(tw).raycast({640, 360})->node().name(), "A");
    // Disabling a canvas hides its whole tree, for drawing and for the pointer.
    tw.find("/Top")->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(uiOf(tw).raycast({640, 360})->node().name(), "B");
    tw.find("/Bottom/B")->setActive(false);
    EXPECT_EQ(uiOf(tw).raycast({640, 360}), nullptr);
}

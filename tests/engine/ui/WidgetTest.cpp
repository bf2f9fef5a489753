/*
 * Exercises the UI widgets in small scenes and the shape painter on bare frames. The widget tests
 * load a canvas written as JSON, change components or send pointer events, step the world, and
 * then read component state or screen pixels. Pointer positions and rectangles count y upwards
 * while pixel rows count downwards, so several tests convert between the two. Picture loading is
 * checked with files written to a temporary folder, and the painter tests compare frames with
 * known colours or with coverage blended separately.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "UiTestKit.h"
#include "engine/render/Display.h"
#include "engine/render/RasterCompare.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiControl.h"
#include "engine/ui/UiPainter.h"
#include "platform/PlatformTestUtil.h"

using namespace gloam;
using namespace gloam::test;

TEST(UiWidgets, ImagesFillTheirRectangleAsTheirFillAndCornersSay) {
    // The image fields are laid over a plain red Image, so a case states just what differs. The
    // first case's empty braces make a null JSON value, which has no items to copy.
    struct Case {
        const char* name;
        json image;
        std::vector<std::pair<Vec2, bool>> probes;  // screen points (y up) relative to the centre, red or not
    };
    // The box reaches 100 from its centre, so (0, 110) lies outside. With radius 40 the corner arc
    // is centred at (-60, -60), and (-97, -97) is about 52 away from it, hence not red. The
    // middles of the sides, (0, -97) and (-97, 0), are untouched by the rounding.
    const Case cases[] = {
        {"plain", {}, {{{-90, -90}, true}, {{90, 90}, true}, {{0, 110}, false}}},
        {"left half",
         {{"fillMethod", "Horizontal"}, {"fillAmount", 0.5}},
         {{{-50, 0}, true}, {{50, 0}, false}}},
        {"top half",
         {{"fillMethod", "Vertical"}, {"fillAmount", 0.5}, {"fillOrigin", 1}},
         {{{0, 50}, true}, {{0, -50}, false}}},
        {"quarter from the top, clockwise",
         {{"fillMethod", "Radial360"}, {"fillAmount", 0.25}},
         {{{50, 50}, true}, {{-50, 50}, false}, {{50, -50}, false}}},
        {"three quarters",
         {{"fillMethod", "Radial360"}, {"fillAmount", 0.75}},
         {{{50, 50}, true}, {{50, -50}, true}, {{-50, -50}, true}, {{-50, 50}, false}}},
        {"rounded", {{"cornerRadius", 40}}, {{{-97, -97}, false}, {{0, -97}, true}, {{-97, 0}, true}}},
        {"empty", {{"fillMethod", "Horizontal"}, {"fillAmount", 0}}, {{{0, 0}, false}}},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so no image from an earlier one is left on the screen.
        TestWorld tw;
        json image = {{"type", "Image"}, {"color", {1, 0, 0}}};
        for (auto& [k, v] : c.image.items()) image[k] = v;
        tw.load(canvasScene({uiNode("Box", {rectTransform({0, 0}, {200, 200}), image})}));
        tw.step();
        Display& d = *tw->system<RenderSystem>()->display();
        const auto px = d.readPixels();
        for (auto& [offset, red] : c.probes) {
            // For example the offset (50, 50) becomes column 690, row 310: up on the canvas is a
            // smaller row.
            const int x = 640 + static_cast<int>(offset.x),
                      y = 360 - static_cast<int>(offset.y);  // rows go down
            const uint32_t p = px[static_cast<size_t>(y) * d.width() + x];
            // Compares with exact red, so probes must stay clear of soft edges, where the colour
            // is mixed.
            EXPECT_EQ(p == 0xFF0000, red)
                << c.name << " at " << offset.x << "," << offset.y << " is " << std::hex << p;
        }
    }
}

TEST(UiWidgets, CrossFadeRunsOnGameTimeUnlessToldOtherwise) {
    TestWorld tw;
    tw.load(canvasScene({uiNode("A", {rectTransform({0, 0}, {10, 10}), {{"type", "Text"}, {"text", "a"}}}),
                         uiNode("B", {rectTransform({0, 0}, {10, 10}), {{"type", "Text"}, {"text", "b"}}})}));
    auto* a = tw.find("/Canvas/A")->getComponent<Text>();
    auto* b = tw.find("/Canvas/B")->getComponent<Text>();
    // Stops game time but not real time, which separates the two fades: the last argument of
    // crossFadeColor is false for a and true for b.
    tw->time().setTimeScale(0);
    a->crossFadeColor(Color(1, 1, 1, 0), 1.0f, false);
    b->crossFadeColor(Color(1, 1, 1, 0), 1.0f, true);
    tw.run(0.5);
    EXPECT_FLOAT_EQ(a->displayedColor().a, 1.0f) << "paused game time holds a game-time fade";
    // Half of the one-second fade has run. The tolerance of 0.02 is a little more than one frame's
    // progress.
    EXPECT_NEAR(b->displayedColor().a, 0.5f, 0.02f) << "a real-time fade runs while paused";
    EXPECT_EQ(a->color, Color::white()) << "the colour itself is untouched";
    tw->time().setTimeScale(1);
    tw.run(0.25);
    // Only the quarter second since time resumed counts for a, so a quarter of its opacity is
    // gone.
    EXPECT_NEAR(a->displayedColor().a, 0.75f, 0.02f);
    tw.run(2);
    EXPECT_FLOAT_EQ(a->displayedColor().a, 0.0f) << "the end colour holds";
    a->color = Color(0, 1, 0, 1);
    // Checked without a step in between: assigning the colour takes effect on the displayed colour
    // at once.
    EXPECT_EQ(a->displayedColor(), Color(0, 1, 0, 1)) << "a new colour ends the fade";

    // Started again every frame from what is shown, the fade eases out (the rising pop-up's fade).
    b->color = Color(1, 1, 0.9f, 1);
    float last = 1.0f;
    for (int i = 0; i < 30; ++i) {
        // Each restart aims at zero from the alpha now shown, so a frame takes off 1/90 of what is
        // left rather than 1/90 of the whole.
        b->crossFadeColor(b->color.withAlpha(0), 1.5f, false);
        tw.step();
        const float alpha = b->displayedColor().a;
        EXPECT_LT(alpha, last);
        last = alpha;
    }
    // After 30 frames a straight fade would stand at 1 - 30/90 = 0.667. Restarting gives about
    // (89/90)^30 = 0.715.
    EXPECT_GT(last, 1.0f - 30 / 90.0f) << "slower than one straight fade";
}

TEST(UiWidgets, DropdownOpensChoosesAndReportsItsValue) {
    TestWorld tw;
    // In screen points with y up, the drop-down spans 340 to 380 and the button behind it 280 to
    // 320. The opened list falls over the button, which makes it a detector for clicks that pass
    // through.
    tw.load(canvasScene({
        uiNode("Behind", {rectTransform({0, -60}, {300, 40}), {{"type", "Image"}}, {{"type", "Button"}}}),
        uiNode("Quality",
               {rectTransform({0, 0}, {300, 40}),
                {{"type", "Image"}},
                {{"type", "Dropdown"},
                 {"options", {"Low", "Medium", "High", "Ultra"}},
                 {"value", 1},
                 {"captionText", "./Label"}}},
               {uiNode("Label", {rectTransform({0, 0}, {0, 0}, {0, 0}, {1, 1}), {{"type", "Text"}}})}),
    }));
    auto* dd = tw.find("/Canvas/Quality")->getComponent<Dropdown>();
    auto* caption = tw.find("/Canvas/Quality/Label")->getComponent<Text>();
    int behindClicks = 0;
    tw.find("/Canvas/Behind")->getComponent<Button>()->onClick.addListener([&](const MethodArg&) {
        ++behindClicks;
    });
    std::vector<int> heard;
    dd->onValueChanged.addListener([&](const MethodArg& v) { heard.push_back(std::get<int>(v)); });
    EXPECT_EQ(caption->text, "Medium") << "the caption shows the data's value at load";

    // Press and release at one point make a click, followed by a step before the caller looks at
    // the result. Points are in screen coordinates with y up.
    auto click = [&](Vec2 p) {
        uiOf(tw).pointerDown(-1, p);
        uiOf(tw).pointerUp(-1, p);
        tw.step();
    };
    click({640, 360});
    ASSERT_TRUE(dd->isShown());
    const auto items = dd->itemRects();
    // Must hold before items[0] and items[3] are read.
    ASSERT_EQ(items.size(), 4u);
    // The drop-down's lower edge is at 340. The first item's top may meet it, with one pixel to
    // spare.
    EXPECT_LT(items[0].max().y, 341.0f) << "the list opens below the drop-down";
    click(items[3].center());  // "Ultra", drawn over the button behind
    EXPECT_FALSE(dd->isShown());
    EXPECT_EQ(dd->value(), 3);
    EXPECT_EQ(caption->text, "Ultra");
    EXPECT_EQ(behindClicks, 0) << "the open list is on top of everything";

    click({640, 360});
    click({100, 100});  // beside the list: closes it, chooses nothing
    EXPECT_FALSE(dd->isShown());
    // The same button that stayed silent under the open list now gets its click, so closing the
    // list gives the area back.
    click({640, 300});
    EXPECT_EQ(behindClicks, 1);

    // The value was 3, so the first call reports 0. The second changes nothing and stays silent.
    // 99 becomes 3 and is reported as 3, not 99. With "Ultra" chosen earlier, that makes 3, 0, 3.
    dd->setValue(0);
    dd->setValue(0);
    dd->setValue(99);  // clamped to the last option
    // Editing the options in place is followed by refreshShownValue to bring the caption up to
    // date. It raises no event, so the list of heard values has three entries.
    dd->options[3] = "Epic";
    dd->refreshShownValue();
    EXPECT_EQ(heard, (std::vector<int>{3, 0, 3}));
    EXPECT_EQ(caption->text, "Epic");
}

TEST(UiWidgets, ControlLayoutReadsAndWritesPositionSizeAndOpacity) {
    TestWorld tw;
    tw.load(canvasScene({uiNode("Jump", {rectTransform({500, -250}, {120, 120}),
                                         {{"type", "Image"}, {"color", {1, 0.5, 0.5, 0.8}}}})}));
    auto* image = tw.find("/Canvas/Jump")->getComponent<Image>();
    // Wraps the image and reaches position and size through its RectTransform, opacity through its
    // colour. The checks after apply read the components directly to prove that the writes arrive
    // there.
    UiControl jump(image);
    ASSERT_TRUE(jump.isValid());
    EXPECT_EQ(jump.anchoredPosition(), Vec2(500, -250));
    EXPECT_EQ(jump.size(), Vec2(120, 120));
    EXPECT_FLOAT_EQ(jump.alpha(), 0.8f);
    jump.apply({-300, 100}, {150, 90}, 0.4f);
    auto* rt = image->rectTransform();
    EXPECT_EQ(rt->anchoredPosition, Vec2(-300, 100));
    EXPECT_EQ(rt->sizeDelta, Vec2(150, 90));
    EXPECT_EQ(image->color, Color(1, 1, 1, 0.4f)) << "any tint is replaced by white";
    // The control outlives its image from here on. The raw pointers image and rt are not used
    // again; the control is asked through isValid instead.
    tw->destroy(tw.find("/Canvas/Jump"));
    tw.step();
    EXPECT_FALSE(jump.isValid());
    jump.setSize({1, 1});  // gone: ignored, reads zero
    EXPECT_EQ(jump.size(), Vec2(0, 0));
}

TEST(UiWidgets, RawImageShowsItsTextureAndFollowsItsChanges) {
    TestWorld tw;
    tw.load(canvasScene({uiNode("Video", {rectTransform({0, 0}, {200, 100}), {{"type", "RawImage"}}})}));
    // Four by two pixels stretched over 200 x 100, so each texture pixel covers 50 x 50 on screen.
    // The test keeps a share in the texture so that it can edit it after the component has it.
    auto frame = std::make_shared<Texture>(4, 2);
    frame->fill(0, 0, 255);
    tw.find("/Canvas/Video")->getComponent<RawImage>()->texture = frame;
    Display& d = *tw->system<RenderSystem>()->display();
    auto at = [&](int x, int y) { return d.readPixels()[static_cast<size_t>(y) * d.width() + x]; };
    tw.step();
    EXPECT_EQ(at(640, 360), 0x0000FFu);
    // The video writes a new frame: the top row green. Rows of a texture run from the top, like the screen's.
    auto& px = frame->editPixels();
    // Four bytes a pixel, rows one after another, so the first four pixels are the top row. Alpha
    // is left as fill set it.
    for (int x = 0; x < 4; ++x) px[x * 4 + 0] = 0, px[x * 4 + 1] = 255, px[x * 4 + 2] = 0;
    tw.step();
    // The image covers rows 310 to 409, so 330 lies in its top half and 390 in its bottom half.
    EXPECT_EQ(at(640, 330), 0x00FF00u);
    EXPECT_EQ(at(640, 390), 0x0000FFu);
}

TEST(UiWidgets, MenusWorkWhileTheGameIsPausedAndTogglesFlip) {
    TestWorld tw;
    tw.load(canvasScene({uiNode("Sound",
                                {rectTransform({0, 0}, {80, 80}),
                                 {{"type", "Image"}},
                                 {{"type", "Toggle"}, {"isOn", true}, {"graphic", "./Check"}}},
                                {uiNode("Check", {rectTransform({0, 0}, {40, 40}), {{"type", "Image"}}})})}));
    tw->time().setTimeScale(0);
    auto* toggle = tw.find("/Canvas/Sound")->getComponent<Toggle>();
    auto* check = tw.find("/Canvas/Sound/Check")->getComponent<Image>();
    std::vector<bool> heard;
    toggle->onValueChanged.addListener([&](const MethodArg& v) { heard.push_back(std::get<bool>(v)); });
    for (int i = 0; i < 2; ++i) {
        // The centre is also covered by the check mark's image, so the first click proves that a
        // press on the child still flips the parent's toggle.
        uiOf(tw).pointerDown(-1, {640, 360});
        uiOf(tw).pointerUp(-1, {640, 360});
        tw.step();
        // The toggle starts on: the first click hides the mark, the second shows it again.
        EXPECT_EQ(check->enabled(), i == 1) << "the check mark shows the state";
    }
    toggle->setIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}))
        << "clicks flip it at time scale 0; same value: no event";
}

TEST(UiWidgets, PicturesLoadFromPngFilesAndFromData) {
    // Declared before the worlds that read from it, so it is destroyed after them.
    TempDir root;
    std::filesystem::create_directories(root / "textures");
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(png, nullptr, SDL_MapRGBA(png->format, 10, 200, 30, 255));
    ASSERT_EQ(IMG_SavePNG(png, (root / "textures/leaf.png").c_str()), 0);
    SDL_FreeSurface(png);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a world loads it. Three rows run from opaque red to half-transparent blue.
    std::ofstream(root / "textures/dusk.json")
        << R"({"width": 1, "height": 3, "color": [1, 0, 0], "to": [0, 0, 1, 0.5]})";
    std::ofstream(root / "textures/bad.json") << R"({"width": 0, "height": 3})";
    // Drawn like a generated clip: a black sky, a red square in the middle, a turned white bar at the left.
    std::ofstream(root / "textures/scene.json")
        << R"({"width": 32, "height": 18, "sky": ["#000000"], "shapes": [
        {"shape": "rect", "color": "#ff0000", "keys": [{"t": 0, "pos": [8, 4.5], "size": [2, 2]}]},
        {"shape": "rect", "color": "#ffffff", "keys": [{"t": 0, "pos": [2, 4.5], "size": [4, 1], "angle": 90}]}]})";
    std::ofstream(root / "textures/typo.json")
        << R"({"width": 8, "height": 8, "sky": ["#000000"], "shapez": []})";
    std::ofstream(root / "textures/huge.json") << R"({"width": 5000, "height": 8, "sky": ["#000000"]})";

    TestWorld tw(root.path());
    // The PNG is named with its extension, the JSON picture without one.
    tw.load(canvasScene({uiNode("Leaf", {rectTransform({0, 0}, {10, 10}),
                                         {{"type", "Image"}, {"texture", "textures/leaf.png"}}}),
                         uiNode("Dusk", {rectTransform({0, 0}, {10, 10}),
                                         {{"type", "RawImage"}, {"texture", "textures/dusk"}}})}));
    const auto& leaf = tw.find("/Canvas/Leaf")->getComponent<Image>()->texture;
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->width(), 2);
    EXPECT_EQ(std::vector<uint8_t>(leaf->pixels().begin(), leaf->pixels().begin() + 4),
              (std::vector<uint8_t>{10, 200, 30, 255}));
    const auto& dusk = tw.find("/Canvas/Dusk")->getComponent<RawImage>()->texture;
    ASSERT_TRUE(dusk);
    // Row 1 of 3 is the midpoint, where red is 127.5, rounded to 128. The next check reads the
    // last row's alpha, 0.5, which rounds the same way.
    EXPECT_EQ(dusk->pixels()[4 * 1 + 0], 128) << "half way down the gradient";
    EXPECT_EQ(dusk->pixels()[4 * 2 + 3], 128);

    TestWorld drawn(root.path());
    const auto scene = drawn->assets().load<Texture>("textures/scene");
    // The reader below has the width 32 written into it, so the size must be right first.
    ASSERT_EQ(scene->width(), 32);
    ASSERT_EQ(scene->height(), 18);
    auto at = [&](int x, int y) {
        const uint8_t* px = scene->pixels().data() + (static_cast<size_t>(y) * 32 + x) * 4;
        return std::vector<uint8_t>(px, px + 4);
    };
    EXPECT_EQ(at(16, 9), (std::vector<uint8_t>{255, 0, 0, 255})) << "the square, 2 pixels a unit";
    EXPECT_EQ(at(16, 2), (std::vector<uint8_t>{0, 0, 0, 255})) << "sky above it";
    EXPECT_EQ(at(4, 5), (std::vector<uint8_t>{255, 255, 255, 255})) << "the bar turned upright reaches up";
    EXPECT_EQ(at(1, 9), (std::vector<uint8_t>{0, 0, 0, 255})) << "and no longer sideways";

    // Each name is paired with a part of the expected message. The third asks for a .png beside an
    // existing dusk.json, which must not be taken in its place.
    const std::pair<const char*, const char*> bad[] = {
        {"textures/bad", "width and height must lie in 1..4096"},
        {"textures/none.png", "no such picture"},
        {"textures/dusk.json.png", "no such picture"},
        {"textures/typo", "shapez"},
        {"textures/huge", "width"}};
    for (auto& [name, why] : bad) {
        TestWorld other(root.path());
        try {
            other.load(canvasScene({uiNode("X", {{{"type", "Image"}, {"texture", name}}})}));
            // Reached only when the load did not throw. A picture that cannot be read has to stop
            // the load with a LoadError.
            ADD_FAILURE() << name << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
}

// Rounded shapes are drawn from cached images with soft edges; their corners leave the frame's pixels as they
// were, and a shape far larger than the screen (or far off it) is drawn without an image of its size.
TEST(UiPainterShapes, RoundedCornersAreSoftAndHugeShapesStayCheap) {
    RasterBuffer frame(200, 100);
    frame.raster().clear({0, 0, 0, 255});
    UiPainter painter;
    painter.begin(frame.raster());
    UiShape pill;
    pill.rect = {{20, 20}, {160, 60}};  // y up: rows 20..79 from the top
    pill.color = Color(1, 1, 1, 1);
    // Half of the height of 60, so the short sides become half circles. The pixel (21, 21) is
    // about 40 from the arc's centre at (50, 50) and stays black.
    pill.cornerRadius = 30;
    painter.drawShape(pill);
    const Raster& r = frame.raster();
    EXPECT_EQ(r.pixel(100, 50), 0xFFFFFFu) << "inside";
    EXPECT_EQ(r.pixel(21, 21), 0u) << "a corner stays clear";
    // White over black gives equal channels, so the lowest byte alone tells the coverage.
    const uint32_t edge = r.pixel(20, 50) & 0xFF;
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 255u) << "the edge is soft";

    UiShape huge;
    // The frame lies near the middle of this square, far from its corner arcs, so all of it should
    // be plain blue. The pill is checked earlier because this shape paints over it.
    huge.rect = {{-50000, -50000}, {100000, 100000}};
    huge.color = Color(0, 0, 1, 1);
    huge.cornerRadius = 40000;
    painter.drawShape(huge);
    EXPECT_EQ(r.pixel(0, 0), 0x0000FFu);
    UiShape away = pill;
    // Far beyond what an integer pixel coordinate can hold, so the painter has to cope with the
    // position while it is still a float.
    away.rect.min = {3e30f, -3e30f};
    painter.drawShape(away);  // nothing to see, nothing to break
    // Cheap: neither made a coverage image of its own size, only the pill's is kept.
    EXPECT_EQ(painter.cachedShapes(), 1u);
    painter.end();
}

// A panel fading or changing colour is drawn from one cached coverage image, tinted as it is drawn.
TEST(UiPainterShapes, AFadingRoundedShapeKeepsOneCachedImage) {
    RasterBuffer frame(200, 100);
    UiPainter painter;
    UiShape panel;
    panel.rect = {{20, 20}, {160, 60}};
    panel.cornerRadius = 12;
    // Opacity climbs from 0 to 1 in steps of 1/40 while red switches on and off, so both colour
    // and opacity change between frames. Clearing each time keeps earlier frames out of the blend.
    for (int i = 0; i <= 40; ++i) {
        frame.raster().clear({0, 0, 0, 255});
        painter.begin(frame.raster());
        panel.color = Color(i % 2 ? 1.0f : 0.0f, 0.5f, 1.0f, i / 40.0f);
        painter.drawShape(panel);
        painter.end();
        SCOPED_TRACE(i);
        const uint32_t centre = frame.raster().pixel(100, 50);
        // Blended over black: each channel is its colour times the opacity.
        EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), (i % 2 ? 255 : 0) * i / 40, 2);
        EXPECT_NEAR(static_cast<int>(centre & 0xFF), 255 * i / 40, 2);
    }
    // The count is taken after 41 begin and end pairs, so the image also has to survive from frame
    // to frame.
    EXPECT_EQ(painter.cachedShapes(), 1u);
}

// The painter's rounded shapes (the on-screen controls' circles, pills, outlined panels) show exactly the
// pixels of their coverage blended pixel by pixel, at several sizes and opacities, partly off the frame too.
TEST(UiPainterShapes, RoundedShapesMatchTheirCoverageBlendedPixelByPixel) {
    struct Case {
        const char* name;
        SDL_Rect at;  // frame pixels, y down
        float radius, outline, alpha;
    };
    // The first two radii are half the side, which makes circles. Odd sizes with half-pixel radii
    // try the rounding, and negative positions try the clipping at the frame's edges.
    const Case cases[] = {
        {"joystick", {10, 12, 300, 300}, 150, 0, 0.6f},
        {"button", {330, 40, 150, 150}, 75, 0, 0.6f},
        {"small", {200, 5, 9, 9}, 4.5f, 0, 1.0f},
        {"pill", {40, 250, 231, 57}, 28.5f, 0, 0.35f},
        {"outline", {300, 200, 120, 90}, 14, 3, 0.8f},
        {"off the frame", {-60, -40, 190, 190}, 95, 0, 0.6f},
        {"square corners", {420, 280, 61, 37}, 0, 2, 1.0f},
    };
    const int width = 500, height = 330;
    for (const Case& k : cases) {
        RasterBuffer drawn(width, height), expected(width, height);
        varyingBackground(drawn.raster());
        varyingBackground(expected.raster());
        UiPainter painter;
        painter.begin(drawn.raster());
        UiShape shape;
        // Turns the top-based rows into the painter's y-up rectangle: the button at row 40 with
        // height 150 in a frame of 330 starts at 330 - 40 - 150 = 140.
        shape.rect = {{float(k.at.x), float(height - k.at.y - k.at.h)}, {float(k.at.w), float(k.at.h)}};
        shape.color = Color(0.9f, 0.95f, 1.0f, k.alpha);
        shape.cornerRadius = k.radius;
        shape.outline = k.outline;
        painter.drawShape(shape);
        painter.end();

        // Rounded, then capped at half of each side rounded down. The pill's 28.5 rounds to 29,
        // but half of its height of 57 allows 28.
        const int radius = static_cast<int>(
            std::min({std::round(k.radius), std::floor(k.at.w * 0.5f), std::floor(k.at.h * 0.5f)}));
        // An outline of 0 asks for a filled shape; otherwise the width is rounded to whole pixels.
        const std::vector<uint8_t> coverage = roundedCoverage(
            k.at.w, k.at.h, radius, k.outline > 0 ? static_cast<int>(std::lround(k.outline)) : 0);
        // Coverage goes into the alpha byte over white, so the tint given to cover supplies the
        // whole colour.
        RasterImage image(k.at.w, k.at.h);
        for (size_t i = 0; i < coverage.size(); ++i)
            image.pixels[i] = (uint32_t(coverage[i]) << 24) | 0xFFFFFF;
        // Maps 0..1 to 0..255 with rounding, so an opacity of 0.6 becomes 153.
        const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
        expected.raster().cover(image, k.at, {channel(0.9f), channel(0.95f), 255, channel(k.alpha)});
        expectSameFrames(expected.raster(), drawn.raster(), k.name);
    }
}

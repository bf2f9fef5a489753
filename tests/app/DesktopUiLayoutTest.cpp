// The level HUD and its pause menu laid out at the common desktop sizes: every control on screen, none over
// another, each scaled with the canvas, the menu centred.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

namespace {

struct Rect {
    int x, y, w, h;
};

// Keeps the lines of the form "ui PATH X Y W H" and skips the rest, so other output may be mixed
// in. A path ends at the first space, and a path listed twice keeps its last rectangle.
std::map<std::string, Rect> listedUi(const std::string& out) {
    std::map<std::string, Rect> ui;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string word, path;
        Rect r{};
        if (l >> word >> path >> r.x >> r.y >> r.w >> r.h && word == "ui") ui[path] = r;
    }
    return ui;
}

struct Size {
    const char* name;
    int w, h;
};

class DesktopUiLayout : public testing::TestWithParam<Size> {};

}  // namespace

TEST_P(DesktopUiLayout, HudAndPauseMenuFitTheScreenAndScaleWithIt) {
    const Size s = GetParam();
    gloam::test::TempDir dir;
    const std::string replay = (dir / "pause.txt").string();
    // Touched, so the on-screen controls show; the pause menu opens at frame 10.
    std::ofstream(replay) << "0 touch\n10 down 27\n11 up 27\n";
    // Each call is a new run of the game that replays the same input from frame 0, so the frame
    // count alone picks the moment listed. Standard error is dropped to keep it out of the parsed
    // text. The status check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    auto list = [&](int frames) {
        const auto r = gloam::test::runGame("--headless --no-draw --scene 6 --list-ui --replay " + replay +
                                                " --frames " + std::to_string(frames) + " --size " +
                                                std::to_string(s.w) + "x" + std::to_string(s.h) +
                                                " --data-dir " + dir.path().string(),
                                            false);
        EXPECT_EQ(r.status, 0) << r.out;
        return listedUi(r.out);
    };
    // The canvas is made for 1280x720 and matches width and height half each.
    const float scale = std::sqrt(s.w / 1280.0f) * std::sqrt(s.h / 720.0f);
    // Widths in canvas units. At 1024x768 the scale is about 0.924, so the joystick's 300 should
    // come out near 277 pixels.
    const std::map<std::string, int> hudSize = {{"/HUD/Controls/Joystick", 300},
                                                {"/HUD/Controls/JumpButton", 190},
                                                {"/HUD/Controls/ActionButton", 150},
                                                {"/HUD/Controls/PauseButton", 110}};
    // Five frames end before the key press at frame 10, so the menu is still closed.
    const auto hud = list(5);
    // With the counts equal and each path looked up by at() below, which throws on an unknown one,
    // the HUD must hold exactly these four controls.
    ASSERT_EQ(hud.size(), hudSize.size());
    for (const auto& [path, r] : hud) {
        SCOPED_TRACE(path);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, s.w);
        EXPECT_LE(r.y + r.h, s.h);
        EXPECT_NEAR(r.w, hudSize.at(path) * scale, 2.0);
        for (const auto& [other, o] : hud) {
            if (other == path) continue;
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis; touching edges pass.
            EXPECT_TRUE(r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y)
                << "overlaps " << other;
        }
    }
    // Corners stay corners: the stick bottom left, the jump button bottom right, the pause button top right.
    EXPECT_LT(hud.at("/HUD/Controls/Joystick").x, s.w / 3);
    EXPECT_GT(hud.at("/HUD/Controls/JumpButton").x, s.w * 2 / 3);
    EXPECT_GT(hud.at("/HUD/Controls/PauseButton").x, s.w * 3 / 4);
    EXPECT_LT(hud.at("/HUD/Controls/PauseButton").y, s.h / 4);

    // Twenty frames take in both the press and the release.
    const auto paused = list(20);
    int menuButtons = 0;
    for (const auto& [path, r] : paused) {
        // Searching from position 0 only makes this a prefix test, which leaves out whatever lies
        // outside the menu.
        if (path.rfind("/HUD/PauseMenu/", 0) != 0) continue;
        SCOPED_TRACE(path);
        ++menuButtons;
        EXPECT_NEAR(r.x + r.w / 2.0, s.w / 2.0, 2.0) << "centred";
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y + r.h, s.h);
    }
    // Without this count, an empty menu would pass the loop above unchecked.
    EXPECT_GE(menuButtons, 3) << "resume, restart and menu";
    EXPECT_EQ(paused.count("/HUD/Controls/JumpButton"), 0u) << "the open menu covers the controls";
}

// The size's name becomes part of the test's name, where GoogleTest allows only letters, digits
// and underscores, hence FourByThree.
INSTANTIATE_TEST_SUITE_P(Sizes, DesktopUiLayout,
                         testing::Values(Size{"HD", 1280, 720}, Size{"FullHD", 1920, 1080},
                                         Size{"QHD", 2560, 1440}, Size{"FourByThree", 1024, 768},
                                         Size{"Ultrawide", 2560, 1080}),
                         [](const testing::TestParamInfo<Size>& i) { return std::string(i.param.name); });

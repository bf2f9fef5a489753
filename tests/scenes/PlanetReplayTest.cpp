// The planet (scene 12) played through the real program: the cutscene runs by itself from the swing to the
// shattered planet and its end panel, whose button leads back to the start-up scene. The outcome is read
// from the event log (--log).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

namespace {

using gloam::test::runGame;

struct SceneChange {
    long frame;
    std::string scene;
};

std::vector<SceneChange> sceneChanges(const std::string& log) {
    std::vector<SceneChange> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        long frame;
        std::string category, rest;
        if (!(words >> frame >> category) || category != "scene") continue;
        std::getline(words >> std::ws, rest);
        out.push_back({frame, rest});
    }
    return out;
}

TEST(PlanetReplay, PlaysFromTheThrowToTheEndPanelAndBackToTheStart) {
    gloam::test::TempDir dir;
    const std::string replay = std::string(GLOAM_TEST_DIR) + "/scenes/planet_end.txt";
    const auto run = runGame("--headless --no-draw --scene 12 --log --replay " + replay + " --data-dir " +
                             dir.path().string());
    ASSERT_EQ(run.status, 0) << run.out;
    const auto changes = sceneChanges(run.out);
    ASSERT_EQ(changes.size(), 2u) << run.out;
    EXPECT_EQ(changes[0].scene, "12 The Planet");
    // The click comes at frame 900, once the end panel has shown (the throw at 2.25 s, the panel 12.2 s
    // later); the start-up scene follows at once.
    EXPECT_EQ(changes[1].scene, "0 Startup");
    EXPECT_GE(changes[1].frame, 900);
    EXPECT_LE(changes[1].frame, 903);
}

TEST(PlanetReplay, TheEndPanelsButtonDoesNothingBeforeThePanelShows) {
    gloam::test::TempDir dir;
    const std::string script = (dir.path() / "early.txt").string();
    { std::ofstream(script) << "800 click /Canvas/EndPanel/Panel/Menu\n850 quit\n"; }
    const auto run = runGame("--headless --no-draw --scene 12 --log --replay " + script + " --data-dir " +
                             dir.path().string());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(sceneChanges(run.out).size(), 1u) << run.out;
}

}  // namespace

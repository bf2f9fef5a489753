// The planet (scene 12) played through the real program: the cutscene runs by itself from the swing to the
// shattered planet and its end panel, whose button leads back to the start-up scene. The outcome is read
// from the event log (--log).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

namespace {

using namespace gloam::test;

TEST(PlanetReplay, PlaysFromTheThrowToTheEndPanelAndBackToTheStart) {
    TempDir dir;
    const auto run = runGame("--headless --no-draw --scene 12 --log --replay " + replay("planet_end.txt") +
                             " --data-dir " + dir.path().string());
    ASSERT_EQ(run.status, 0) << run.out;
    const auto changes = only(events(run.out), "scene");
    ASSERT_EQ(changes.size(), 2u) << run.out;
    EXPECT_EQ(changes[0].details, "12 The Planet");
    // The click comes at frame 900, once the end panel has shown (the throw at 2.25 s, the panel 12.2 s
    // later); the start-up scene follows at once.
    EXPECT_EQ(changes[1].details, "0 Startup");
    EXPECT_GE(changes[1].frame, 900);
    EXPECT_LE(changes[1].frame, 903);
}

TEST(PlanetReplay, ReturnOrEscapeOnTheEndPanelLeadsBackToTheStart) {
    for (const char* key : {"13", "27"}) {
        SCOPED_TRACE(key);
        TempDir dir;
        const std::string script = (dir.path() / "keys.txt").string();
        std::ofstream(script) << "900 down " << key << "\n901 up " << key << "\n960 quit\n";
        const auto run = runGame("--headless --no-draw --scene 12 --log --replay " + script + " --data-dir " +
                                 dir.path().string());
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(details(events(run.out), "scene"), (std::vector<std::string>{"12 The Planet", "0 Startup"}))
            << run.out;
    }
}

TEST(PlanetReplay, TheEndPanelsButtonDoesNothingBeforeThePanelShows) {
    TempDir dir;
    const std::string script = (dir.path() / "early.txt").string();
    { std::ofstream(script) << "800 click /Canvas/EndPanel/Panel/Menu\n850 quit\n"; }
    const auto run = runGame("--headless --no-draw --scene 12 --log --replay " + script + " --data-dir " +
                             dir.path().string());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(only(events(run.out), "scene").size(), 1u) << run.out;
}

}  // namespace

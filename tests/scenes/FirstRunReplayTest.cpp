// A new player's first run through the real program, headless: the splash, the language screen, the main
// menu handing over to the menu tutorial, its four pages, the level select, the prologue and level 1, read
// back from the event log (--log) and the saved data (--dump-save). The replay is written by
// make_first_run_replay.py; a change anywhere on that road that strands the player fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

namespace {

using namespace gloam::test;

TEST(FirstRunReplay, FromTheSplashThroughTheMenusAndThePrologueIntoLevelOne) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.path().string();
    const GameRun run =
        runGame("--headless --no-draw --log --seconds 120 --replay " + replay("first_run.txt") + data);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);
    EXPECT_EQ(details(all, "scene"),
              (std::vector<std::string>{"0 Startup", "1 Language", "2 MainMenu", "3 Settings", "2 MainMenu",
                                        "4 LevelSelect", "5 Prologue", "6 The Hollow"}))
        << run.out;
    EXPECT_EQ(only(all, "dialogue").size(), 8u) << "every line of the prologue was read";
    // The menu tutorial runs once: leaving it finished sends the player to the menu, not back to it.
    const auto keys = dump(data);
    EXPECT_EQ(keys.at("tut"), "bool false");
    EXPECT_EQ(keys.at("lvls"), "int 1") << "the prologue's end unlocks level 1";
    EXPECT_EQ(keys.at("preference curlvl"), "int 1");
    EXPECT_EQ(keys.at("preference Language"), "string \"English\"");
    EXPECT_EQ(keys.at("ftime"), "int 1");
}

}  // namespace

// The settings scene (3) played through the real program: replays in this folder drive it headless, and the
// outcome is read from the event log (--log), the saved data (--dump-save) and the levels played after it.
#include <gtest/gtest.h>

#include "GameBinary.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/PlatformTestUtil.h"

namespace {

using gloam::test::dump;
using gloam::test::GameRun;
using gloam::test::replay;
using gloam::test::runGame;

bool logs(const GameRun& run, const std::string& category, const std::string& details) {
    return std::regex_search(run.out, std::regex("(^|\n)[0-9]+ " + category + " " + details + "(\n|$)"));
}

// A data folder as a first run leaves it: the main menu's first-run initialisation, "tut" still true.
class SettingsReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        data = " --data-dir " + dir.path().string();
        ASSERT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
    }
    GameRun play(int scene, const std::string& script, const std::string& extra = "") {
        return runGame("--headless --no-draw --log --scene " + std::to_string(scene) + " --replay " + script +
                       data + extra);
    }
    // The menu tutorial done, as after a first visit.
    void finishTutorial() { ASSERT_EQ(play(3, replay("settings_tutorial.txt")).status, 0); }

    gloam::test::TempDir dir;
    std::string data;
};

TEST_F(SettingsReplay, MenuTutorialShowsFourPagesThenNeverAgain) {
    const GameRun run = play(3, replay("settings_tutorial.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(logs(run, "save", "tut")) << run.out;
    EXPECT_EQ(dump(data).at("tut"), "bool false");
}

TEST_F(SettingsReplay, EverySettingChangedIsSavedOnLeaving) {
    const GameRun run = play(3, replay("settings_everything.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(logs(run, "save", "setting")) << run.out;
    EXPECT_TRUE(logs(run, "scene", "2 MainMenu")) << run.out;
    const auto keys = dump(data);
    EXPECT_EQ(keys.at("setting"),
              "settings {\"sound\":false,\"vibration\":false,\"vfx\":false,\"fog\":false,\"quality\":3,"
              "\"coins\":0}");
    EXPECT_EQ(keys.at("preference Language"), "string \"French\"");
}

TEST_F(SettingsReplay, AReboundJumpButtonJumpsInTheLevel) {
    // Level 1 played with gamepad button 5 wherever the recorded playthrough presses Space.
    std::ifstream in(replay("level1_complete.txt"));
    std::ofstream out(dir.path() / "level1_button5.txt");
    for (std::string line; std::getline(in, line);)
        out << std::regex_replace(line, std::regex("^([0-9]+ (down|up)) 32$"), "$1 355") << "\n";
    out.close();
    const std::string level = (dir.path() / "level1_button5.txt").string();

    GameRun before = play(6, level);
    ASSERT_EQ(before.status, 0) << before.out;
    EXPECT_FALSE(logs(before, "complete", "[0-9]+")) << "button 5 does not jump before it is bound";

    finishTutorial();
    const GameRun bind = play(3, replay("settings_gamepad.txt"));
    ASSERT_EQ(bind.status, 0) << bind.out;
    EXPECT_TRUE(logs(bind, "save", "gamepad")) << bind.out;
    EXPECT_EQ(dump(data).at("gamepad"), "gamepadsetting {\"pause\":359,\"action\":353,\"jump\":355}");

    ASSERT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
    const GameRun after = play(6, level);
    ASSERT_EQ(after.status, 0) << after.out;
    EXPECT_TRUE(logs(after, "complete", "[0-9]+")) << after.out;
}

TEST_F(SettingsReplay, AMovedControlIsWhereTheLevelShowsIt) {
    finishTutorial();
    const GameRun run = play(3, replay("settings_layout.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(dump(data).at("jumpbtn"),
              "btnset {\"anchoredPosition\":[-350.0,270.0,0.0],\"scale\":[190.0,190.0,0.0],\"transp\":0.6}");
    // The level lays its HUD out from that record: 200 to the left of and 100 above where a first run puts
    // it.
    // A touch-screen player: the on-screen controls show from the first touch.
    std::ofstream(dir.path() / "touch.txt") << "0 touch\n";
    const GameRun level = runGame("--headless --no-draw --scene 6 --frames 3 --list-ui --replay " +
                                      (dir.path() / "touch.txt").string() + data,
                                  false);
    ASSERT_EQ(level.status, 0) << level.out;
    EXPECT_NE(level.out.find("ui /HUD/Controls/JumpButton 835 355 190 190 "), std::string::npos) << level.out;
}

TEST_F(SettingsReplay, ClearingDataLeadsToTheLanguageScreenAgain) {
    finishTutorial();
    const GameRun run = play(3, replay("settings_cleardata.txt"), " --seconds 12");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(logs(run, "scene", "0 Startup")) << run.out;
    EXPECT_TRUE(logs(run, "scene", "1 Language")) << run.out;
    const auto keys = dump(data);
    EXPECT_EQ(keys.count("ftime"), 0u);
    EXPECT_EQ(keys.count("tut"), 0u);
}

}  // namespace

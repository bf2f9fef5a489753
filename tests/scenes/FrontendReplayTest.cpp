// The level select and the tutorial level played through the real program, headless, and read back from the
// event log (--log) and the saved data (--dump-save).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

namespace {

using namespace gloam::test;

// A data folder as the main menu leaves it on a first run.
class FrontendReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        data = " --data-dir " + dir.path().string();
        ASSERT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
    }
    GameRun play(int scene, const std::string& file) {
        return runGame("--headless --no-draw --scene " + std::to_string(scene) + " --log --replay " +
                       replay(file) + data);
    }

    TempDir dir;
    std::string data;
};

TEST_F(FrontendReplay, LevelSelectOpensLevelOneOnceItIsUnlocked) {
    // Level 0 comes with the story; finishing level 1 once is what raises "lvls" to 1 here.
    ASSERT_EQ(play(6, "level1_complete.txt").status, 0);
    ASSERT_EQ(dump(data).at("lvls"), "int 1");
    const GameRun run = play(4, "levelselect_play.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);
    EXPECT_EQ(details(all, "scene"), (std::vector<std::string>{"4 LevelSelect", "6 The Hollow"})) << run.out;
    // The click reaches the button in the frame after it is fed, the level replaces the scene in the next.
    EXPECT_LE(only(all, "scene").back().frame, 132) << "play loads the level at once, without a fade";
    EXPECT_EQ(preference(data, "curlvl"), "int 1");
}

TEST_F(FrontendReplay, LevelSelectByKeysGoesBackPageByPageAndFadesToTheMenu) {
    const GameRun run = play(4, "levelselect_back.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto scenes = only(events(run.out), "scene");
    ASSERT_EQ(scenes.size(), 2u) << run.out;
    EXPECT_EQ(scenes[1].details, "2 MainMenu");
    EXPECT_GE(scenes[1].frame, 90 + 120) << "after the 2 s fade";
    EXPECT_LE(scenes[1].frame, 90 + 122);
    EXPECT_EQ(preference(data, "curlvl"), "int 0") << "set on entry, even without playing";
}

TEST_F(FrontendReplay, TutorialLevelShowsEachStopOnceAndEndsOnItsPanel) {
    const GameRun run = play(16, "tutorial_complete.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);
    EXPECT_EQ(details(all, "tutorial"), (std::vector<std::string>{"show 0", "show 1", "show 2", "show 3",
                                                                  "show 4", "show 5", "show 6", "end"}))
        << run.out;
    EXPECT_TRUE(only(all, "death").empty()) << run.out;
    // Two panels are closed by Return and Escape: had Escape opened the pause menu as well, the run would
    // stand frozen there and never reach the finish.
    EXPECT_EQ(details(all, "scene"), (std::vector<std::string>{"16 Tutorial", "2 MainMenu"}))
        << "the end panel's button leads to the menu";
}

}  // namespace

// Each of the language screen's ten buttons, found by the name it shows, stores its own language.
TEST(LanguageScreen, EachOfTheTenButtonsStoresTheLanguageItNames) {
    const std::pair<const char*, const char*> buttons[] = {
        {"Русский", "Russian"}, {"English", "English"},  {"Nederlands", "Dutch"},     {"Deutsch", "German"},
        {"Español", "Spanish"}, {"Italiano", "Italian"}, {"Português", "Portuguese"}, {"Français", "French"},
        {"中文", "Chinese"},    {"한국어", "Korean"}};
    TempDir dir;
    const std::string data = " --data-dir " + dir.path().string();
    // The buttons' paths as the screen lists them, by label.
    std::map<std::string, std::string> pathOf;
    std::istringstream listed(
        runGame("--headless --no-draw --scene 1 --frames 3 --list-ui" + data, false).out);
    for (std::string line; std::getline(listed, line);) {
        std::istringstream words(line);
        std::string ui, path;
        int x, y, w, h;
        words >> ui >> path >> x >> y >> w >> h >> std::ws;
        std::string label;
        std::getline(words, label);
        if (ui == "ui" && label.size() >= 2) pathOf[label.substr(1, label.size() - 2)] = path;
    }
    const std::string script = (dir / "press.txt").string();
    for (auto [label, value] : buttons) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(pathOf.count(label)) << "no button shows " << label;
        std::ofstream(script) << "3 click " << pathOf[label] << "\n6 quit\n";
        ASSERT_EQ(runGame("--headless --no-draw --scene 1 --replay " + script + data).status, 0);
        EXPECT_EQ(preference(data, "Language"), std::string("string \"") + value + "\"");
    }
}

// The story scenes played through the real program: the prologue read to its end and the top of the spire
// answered both ways, replayed headless and checked through the event log (--log) and the saved data
// (--dump-save). The replays are written by make_story_replays.py from the scenes' texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

namespace {

using namespace gloam::test;

// A data folder as a new player leaves it: English chosen, the main menu's first run done.
class StoryReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        data = " --data-dir " + dir.path().string();
        ASSERT_EQ(runGame("--headless --no-draw --scene 1 --frames 3" + data).status, 0);
        ASSERT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
    }
    GameRun play(int scene, const std::string& file, int seconds) {
        return runGame("--headless --no-draw --log --scene " + std::to_string(scene) + " --seconds " +
                       std::to_string(seconds) + " --replay " + replay(file) + data);
    }
    static std::vector<std::string> lines(const std::string& set, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(set + " " + std::to_string(i));
        return out;
    }

    TempDir dir;
    std::string data;
};

TEST_F(StoryReplay, ThePrologueIsReadToItsEndAndLeadsToLevel1Unlocked) {
    const GameRun run = play(5, "prologue_complete.txt", 52);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);
    EXPECT_EQ(details(all, "dialogue"), lines("0", 8)) << run.out;
    EXPECT_EQ(details(all, "scene"), (std::vector<std::string>{"5 Prologue", "6 The Hollow"})) << run.out;

    const auto keys = dump(data);
    EXPECT_EQ(keys.at("lvls"), "int 1");
    EXPECT_EQ(keys.at("preference curlvl"), "int 1");
}

TEST_F(StoryReplay, TheChoiceAnsweredYesGoesThroughThePlanetBackToTheStart) {
    const GameRun run = play(11, "choice_yes.txt", 55);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);
    EXPECT_EQ(details(all, "dialogue"), lines("0", 5)) << run.out;
    ASSERT_EQ(details(all, "choice"), (std::vector<std::string>{"yes"})) << run.out;
    // The giant rises into the planet scene; the end panel's button there leads back to the start-up scene.
    EXPECT_EQ(details(all, "scene"),
              (std::vector<std::string>{"11 The Choice", "12 The Planet", "0 Startup"}))
        << run.out;
}

TEST_F(StoryReplay, TheChoiceAnsweredNoGoesOnToTheEndPanelAndBackToTheMenu) {
    const GameRun run = play(11, "choice_no.txt", 52);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);
    std::vector<std::string> read = lines("0", 5), after = lines("1", 4);
    read.insert(read.end(), after.begin(), after.end());
    EXPECT_EQ(details(all, "dialogue"), read) << run.out;
    EXPECT_EQ(details(all, "choice"), (std::vector<std::string>{"no"})) << run.out;
    // The menu button lies on the to-be-continued panel: reaching the menu means the panel showed. This
    // player has not finished the menu tutorial, so the menu sends them on to the settings two seconds later.
    const auto scenes = only(all, "scene");
    EXPECT_EQ(details(all, "scene"), (std::vector<std::string>{"11 The Choice", "2 MainMenu", "3 Settings"}))
        << run.out;
    // Two seconds of waiting, and the load at the start of the next frame.
    if (scenes.size() == 3) {
        EXPECT_EQ(scenes[2].frame - scenes[1].frame, 2 * 60 + 1) << run.out;
    }
}

}  // namespace

// The Hollow (level 1) played through the real program: the recorded playthroughs in this folder are replayed
// headless, and the outcome is read back from the event log (--log) and the saved data (--dump-save). The
// replays are written by make_level1_replays.py; a change to the level that breaks them fails here.
#include <gtest/gtest.h>

#include "GameBinary.h"
#include "LevelReplay.h"

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PlatformTestUtil.h"

namespace {

using namespace gloam::test;

// A data folder as the main menu leaves it on a first run: the layouts, the gamepad binding, no coins.
class Level1Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        data = " --data-dir " + dir.path().string();
        ASSERT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
    }
    GameRun play(const std::string& file) {
        return runGame("--headless --no-draw --scene 6 --log --replay " + replay(file) + data);
    }

    gloam::test::TempDir dir;
    std::string data;
};

TEST_F(Level1Replay, PlaysFromTheStartToTheFinish) {
    const GameRun run = play("level1_complete.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);

    std::vector<std::string> taken;
    for (const Event& e : only(all, "checkpoint")) taken.push_back(e.details);
    EXPECT_EQ(taken, (std::vector<std::string>{"0", "1", "2", "3"})) << "checkpoints are met in index order";
    EXPECT_TRUE(only(all, "death").empty()) << run.out;
    ASSERT_EQ(only(all, "complete").size(), 1u) << run.out;
    EXPECT_EQ(finishDelay(all), 12) << "the level-complete panel 0.2 s after the finish";

    const auto keys = dump(data);
    EXPECT_EQ(keys.at("lvls"), "int 1") << "completing the level unlocks the next";
    EXPECT_EQ(keys.at("canchkpnt"), "bool false");
    EXPECT_EQ(keys.at("curchkpnt"), "int -1");
    const std::string reward = only(all, "complete").front().details;
    EXPECT_TRUE(reward == "10" || reward == "20") << reward;
    EXPECT_NE(keys.at("setting").find("\"coins\":" + reward + "}"), std::string::npos) << keys.at("setting");
}

TEST_F(Level1Replay, GivesTheSameRunEveryTime) {
    const GameRun first = play("level1_complete.txt");
    gloam::test::TempDir other;
    data = " --data-dir " + other.path().string();
    ASSERT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
    const GameRun second = play("level1_complete.txt");
    EXPECT_EQ(first.out, second.out);
}

TEST_F(Level1Replay, DiesOnEveryHazardAndResumesAtTheCheckpoint) {
    // The coins for the paid restart are won by finishing the level first.
    const GameRun finish = play("level1_complete.txt");
    ASSERT_EQ(finish.status, 0) << finish.out;
    ASSERT_EQ(only(events(finish.out), "complete").size(), 1u) << finish.out;
    const int reward = std::stoi(only(events(finish.out), "complete").front().details);
    const GameRun run = play("level1_deaths.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);

    std::vector<std::string> deaths;
    for (const Event& e : only(all, "death")) deaths.push_back(e.details);
    EXPECT_EQ(deaths, (std::vector<std::string>{"spikedeath", "burn", "aciddeath", "spikedeath"}));
    // The panel waits 4 s after the spikes, the fire and the acid.
    EXPECT_EQ(gameOverDelays(all), (std::vector<long>{240, 240, 240, 240}));
    // One game-over panel per attempt, each with the restart price it asks: the paid restart raises it to 20,
    // the free restarts of the level set it back to 10.
    std::vector<std::string> prices;
    for (const Event& e : only(all, "gameover")) prices.push_back(e.details);
    EXPECT_EQ(prices, (std::vector<std::string>{"10", "10", "20", "10"}));

    // Attempt 2 reaches checkpoint 1 and dies in the fire; paying for the checkpoint reloads the level there,
    // so checkpoints 0 and 1 are gone and the next one met is checkpoint 2.
    const auto scenes = only(all, "scene");
    ASSERT_EQ(scenes.size(), 4u) << run.out;
    const long resumed = scenes[2].frame, nextDeath = only(all, "death")[2].frame;
    std::set<std::string> takenAfterResume;
    for (const Event& e : only(all, "checkpoint"))
        if (e.frame > resumed && e.frame < nextDeath) takenAfterResume.insert(e.details);
    EXPECT_EQ(takenAfterResume, (std::set<std::string>{"2"}));

    const auto keys = dump(data);
    EXPECT_NE(keys.at("setting").find("\"coins\":" + std::to_string(reward - 10) + "}"), std::string::npos)
        << "the checkpoint restart took 10 of the " << reward
        << " coins the finish paid: " << keys.at("setting");
    EXPECT_EQ(keys.at("curcoins"), "int 10");
    EXPECT_EQ(keys.at("curchkpnt"), "int 3") << "the last attempt died after checkpoint 3";
    EXPECT_EQ(keys.at("canchkpnt"), "bool true");
}

TEST_F(Level1Replay, SignsSwitchBetweenKeyboardKeysAndGamepadButtons) {
    const GameRun run = play("level1_signs.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> jumpSign;
    for (const Event& e : only(events(run.out), "sign"))
        if (e.details.rfind("jump ", 0) == 0) jumpSign.push_back(std::to_string(e.frame) + " " + e.details);
    // The first run's binding (jump on button 2), shown from the frame the button is pressed.
    EXPECT_EQ(jumpSign, (std::vector<std::string>{"0 jump keyboard Space", "30 jump gamepad 2",
                                                  "60 jump keyboard Space"}))
        << run.out;
}

}  // namespace

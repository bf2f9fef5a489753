// The Crypt (level 4) played through the real program: the recorded playthroughs in this folder are replayed
// headless, and the fight is read back from the event log (--log) and the saved data (--dump-save). The
// replays are written by make_level4_replays.py; a change to the level or the boss that breaks them fails
// here.
#include <gtest/gtest.h>

#include "GameBinary.h"
#include "LevelReplay.h"

#include <string>
#include <vector>

#include "platform/PlatformTestUtil.h"

namespace {

using namespace gloam::test;

constexpr double kFps = 60;

// A data folder as the main menu leaves it on a first run.
class Level4Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        data = " --data-dir " + dir.path().string();
        ASSERT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
    }
    GameRun play(const std::string& file) {
        return runGame("--headless --no-draw --scene 9 --log --replay " + replay(file) + data);
    }
    static double seconds(const Event& from, const Event& to) { return (to.frame - from.frame) / kFps; }

    gloam::test::TempDir dir;
    std::string data;
};

TEST_F(Level4Replay, BeatsTheBossWithTheSpikesAndTheCannonAndReachesTheFinish) {
    const GameRun run = play("level4_complete.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);

    EXPECT_EQ(details(all, "checkpoint"), (std::vector<std::string>{"0", "1", "2"})) << "met in index order";
    EXPECT_TRUE(only(all, "death").empty()) << run.out;
    EXPECT_EQ(details(all, "boss"), (std::vector<std::string>{"wake", "stage2", "death"})) << run.out;
    ASSERT_EQ(only(all, "cannon").size(), 1u) << "the cannon fires once: " << run.out;
    ASSERT_EQ(only(all, "complete").size(), 1u) << run.out;
    EXPECT_EQ(finishDelay(all), 12) << "the level-complete panel 0.2 s after the finish";

    const auto boss = only(all, "boss");
    const Event fire = only(all, "cannon").front();
    const Event complete = only(all, "complete").front();
    EXPECT_GT(fire.frame, boss[1].frame) << "the cannon is fired in the beam stage";
    // The ball crosses the hall in about two seconds and its hit is the boss's death.
    EXPECT_GT(seconds(fire, boss[2]), 0.5);
    EXPECT_LT(seconds(fire, boss[2]), 3.0);
    // The character is held through the fall (6 s) and the cutscene (6.5 s) before it can walk out.
    EXPECT_GT(seconds(boss[2], complete), 12.5);

    const auto keys = dump(data);
    EXPECT_EQ(keys.at("canchkpnt"), "bool false");
    EXPECT_EQ(keys.at("curchkpnt"), "int -1");
}

TEST_F(Level4Replay, DiesToTheBeamResumesAtTheCheckpointAndDiesTouchingTheBoss) {
    // The coins for the paid restart are won by finishing the level first.
    const GameRun finish = play("level4_complete.txt");
    ASSERT_EQ(only(events(finish.out), "complete").size(), 1u) << finish.out;
    const GameRun run = play("level4_deaths.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);

    // One death an attempt: the boss walking on over the fallen character is no second death.
    const auto deaths = only(all, "death");
    ASSERT_EQ(deaths.size(), 2u) << run.out;
    EXPECT_EQ(deaths[0].details, "burn");
    EXPECT_EQ(deaths[1].details, "zombiebossdeath");
    EXPECT_EQ(details(all, "gameover").size(), 2u) << "one game-over panel an attempt: " << run.out;
    // The panel waits 4 s after the beam's fire and 2 s after the boss's first touch (later touches wait on).
    const auto panels = only(all, "gameover");
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].frame - deaths[0].frame, 240);
    EXPECT_EQ(panels[1].frame - deaths[1].frame, 120);
    const auto boss = only(all, "boss");
    ASSERT_GE(boss.size(), 3u) << run.out;
    ASSERT_EQ(boss[1].details, "stage2");
    // A beam comes 4 to 11 s into the second stage, and its ray is deadly 0.8 s into the attack.
    EXPECT_GE(seconds(boss[1], deaths[0]), 4.8);
    EXPECT_LE(seconds(boss[1], deaths[0]), 11.9);

    // The paid restart reloads the level at checkpoint 2 with the boss asleep again: it wakes a second time
    // and no checkpoint before the third is met again.
    const auto scenes = only(all, "scene");
    ASSERT_EQ(scenes.size(), 2u) << run.out;
    EXPECT_EQ(boss[2].details, "wake");
    EXPECT_GT(boss[2].frame, scenes[1].frame);
    for (const Event& e : only(all, "checkpoint")) EXPECT_LT(e.frame, scenes[1].frame) << e.details;
    EXPECT_GT(deaths[1].frame, boss[2].frame);

    const auto keys = dump(data);
    EXPECT_EQ(keys.at("curchkpnt"), "int 2");
    EXPECT_EQ(keys.at("canchkpnt"), "bool true");
}

}  // namespace

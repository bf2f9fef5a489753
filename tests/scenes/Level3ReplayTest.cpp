// The Mill (level 3) played through the real program: the recorded playthroughs in this folder are replayed
// headless, and the outcome is read back from the event log (--log) and the saved data (--dump-save). The
// replays are written by make_level3_replays.py; a change to the level that breaks them fails here.
#include "LevelReplay.h"

namespace {

using namespace gloam::test;

class Level3Replay : public LevelReplay {
  protected:
    Level3Replay() : LevelReplay(8) {}
};

TEST_F(Level3Replay, PlaysFromTheStartToTheFinish) {
    const auto all = expectPerfectRun("level3_complete.txt", 7, kFps / 5);
    // Each crate covers its plate for good: both doors open once and never close behind the character.
    EXPECT_EQ(details(all, "door"), (std::vector<std::string>{"open", "open"}));
}

TEST_F(Level3Replay, BurnsInTheFlamesAndTheBlastCrushedByTheHammerAndResumesAtTheCheckpoint) {
    // The coins for the paid restart are won by finishing the level first.
    const int reward = finishForCoins("level3_complete.txt");
    const GameRun run = play("level3_deaths.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);

    EXPECT_EQ(details(all, "death"), (std::vector<std::string>{"burn", "burn", "trap6death"}));
    // The first burn is the flame thrower's (it says so), the second the keg's blast, which says nothing.
    const auto flames = only(all, "flame"), deaths = only(all, "death");
    ASSERT_EQ(flames.size(), 1u) << run.out;
    EXPECT_EQ(flames.front().frame, deaths[0].frame);
    EXPECT_EQ(gameOverDelays(all), (std::vector<long>{4 * kFps, 4 * kFps, 4 * kFps}));
    EXPECT_EQ(details(all, "gameover"), (std::vector<std::string>{"10", "10", "20"}));

    // The blast comes 2 s after the sensor lights the fuse: the character walking straight on from the flames
    // burns at the box wall a few seconds after checkpoint 1, not at once.
    const auto cps = only(all, "checkpoint");
    long cp1 = 0;
    for (const Event& e : cps)
        if (e.details == "1" && e.frame < deaths[1].frame) cp1 = e.frame;
    EXPECT_GT(deaths[1].frame - cp1, 4 * kFps);

    // Paying reloads at checkpoint 1: the next checkpoints met are 2 and 3, never 0 or 1 again.
    const auto scenes = only(all, "scene");
    ASSERT_EQ(scenes.size(), 3u) << run.out;
    std::vector<std::string> after;
    for (const Event& e : cps)
        if (e.frame > scenes[2].frame) after.push_back(e.details);
    EXPECT_EQ(after, (std::vector<std::string>{"2", "3"}));

    const auto keys = dump(data);
    EXPECT_NE(keys.at("setting").find("\"coins\":" + std::to_string(reward - 10) + "}"), std::string::npos)
        << keys.at("setting");
    EXPECT_EQ(keys.at("curchkpnt"), "int 3") << "the last attempt died after checkpoint 3";
    EXPECT_EQ(keys.at("canchkpnt"), "bool true");
}

}  // namespace

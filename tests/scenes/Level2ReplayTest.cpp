// The Graveyard (level 2) played through the real program: the recorded playthroughs in this folder are
// replayed headless, and the outcome is read back from the event log (--log) and the saved data
// (--dump-save). The replays are written by make_level2_replays.py; a change to the level that breaks them
// fails here.
#include "LevelReplay.h"

namespace {

using namespace gloam::test;

class Level2Replay : public LevelReplay {
  protected:
    Level2Replay() : LevelReplay(7) {}
};

TEST_F(Level2Replay, PlaysFromTheStartToTheFinish) {
    const auto all = expectPerfectRun("level2_complete.txt", 5, 6 * kFps);
}

TEST_F(Level2Replay, DiesToAZombieAndEachTrapAndResumesAtTheCheckpoint) {
    // The coins for the paid restart are won by finishing the level first.
    const int reward = finishForCoins("level2_complete.txt");
    const GameRun run = play("level2_deaths.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto all = events(run.out);

    EXPECT_EQ(details(all, "death"),
              (std::vector<std::string>{"gameovr", "trap6death", "trap1death", "trap2death", "trap3death"}));
    ASSERT_EQ(only(all, "zombie").size(), 1u);
    EXPECT_EQ(only(all, "zombie").front().frame, only(all, "death").front().frame)
        << "the zombie's kill is the character's death";
    // Cut to pieces (saw, floor blades) the panel waits 8 s; the zombie, the crusher and the pendulum 4 s.
    EXPECT_EQ(gameOverDelays(all), (std::vector<long>{4 * kFps, 4 * kFps, 8 * kFps, 4 * kFps, 8 * kFps}));
    EXPECT_EQ(details(all, "gameover"), (std::vector<std::string>{"10", "10", "10", "20", "10"}))
        << "the paid restart raises the price, the level's restart sets it back";

    // Attempt 1 holds the walk key from the first frames: the opening cutscene keeps the character still
    // until it hands it back (about 6.3 s), so the character walks into the zombie only after that.
    const long kill = only(all, "zombie").front().frame;
    EXPECT_GT(kill, 6 * kFps + 2 * kFps) << "the character moved during the cutscene";
    EXPECT_LT(kill, 6 * kFps + 3 * kFps);

    // Attempt 3 dies after checkpoint 1; paying reloads the level there, without the cutscene: the character
    // walks at once and meets no checkpoint before it dies in the pendulum.
    const auto scenes = only(all, "scene");
    ASSERT_EQ(scenes.size(), 5u) << run.out;
    const long resumed = scenes[3].frame, pendulum = only(all, "death")[3].frame;
    EXPECT_LT(pendulum - resumed, 6 * kFps) << "a resumed level plays no cutscene";
    for (const Event& e : only(all, "checkpoint"))
        EXPECT_FALSE(e.frame > resumed && e.frame < pendulum) << "checkpoint " << e.details << " met again";

    const auto keys = dump(data);
    EXPECT_NE(keys.at("setting").find("\"coins\":" + std::to_string(reward - 10) + "}"), std::string::npos)
        << keys.at("setting");
    EXPECT_EQ(keys.at("curchkpnt"), "int 1") << "the last attempt died after checkpoint 1";
    EXPECT_EQ(keys.at("canchkpnt"), "bool true");
}

}  // namespace

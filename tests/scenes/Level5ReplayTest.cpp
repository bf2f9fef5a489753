// The Witch's Spire (level 5) played through the real program: the recorded playthroughs in this folder are
// replayed headless, and the climb and the fight are read back from the event log (--log) and the saved data
// (--dump-save). The replays are written by make_level5_replays.py; a change to the level, the witch or her
// attacks that breaks them fails here.
#include "LevelReplay.h"

namespace {

using namespace gloam::test;

class Level5Replay : public LevelReplay {
  protected:
    Level5Replay() : LevelReplay(10) {}

    // The run split at each (re)load of the level: one attempt each.
    static std::vector<std::vector<Event>> attempts(const std::vector<Event>& all) {
        std::vector<std::vector<Event>> out;
        for (const Event& e : all) {
            if (e.category == "scene") out.emplace_back();
            if (!out.empty()) out.back().push_back(e);
        }
        return out;
    }
    // The first event of a category (and details, if given) in an attempt; frame -1 when there is none.
    static Event first(const std::vector<Event>& attempt, const std::string& category,
                       const std::string& detail = "") {
        for (const Event& e : attempt)
            if (e.category == category && (detail.empty() || e.details == detail)) return e;
        return Event{-1, category, ""};
    }
    static double seconds(const Event& from, const Event& to) {
        return static_cast<double>(to.frame - from.frame) / kFps;
    }
};

TEST_F(Level5Replay, PlaysFromTheStartToTheFinishBeatingTheWitchFromBehindTheCrate) {
    const auto all = expectPerfectRun("level5_complete.txt", 4, kFps / 5);
    // A second fire ball reaching her while she changes plays the change to stage 3 once more.
    const auto witch = details(all, "witch");
    ASSERT_GE(witch.size(), 3u);
    EXPECT_EQ(witch.front(), "stage 2");
    EXPECT_EQ(witch[1], "stage 3");
    EXPECT_EQ(witch.back(), "dead");
    const Event cp3 = first(all, "checkpoint", "3"), stage2 = first(all, "witch", "stage 2"),
                stage3 = first(all, "witch", "stage 3"), dead = first(all, "witch", "dead"),
                done = first(all, "complete");
    // The scene calls the change 20 s after the fight begins, a few steps past checkpoint 3.
    EXPECT_GT(seconds(cp3, stage2), 20);
    EXPECT_LT(seconds(cp3, stage2), 24);
    // Her first fire ball comes back off the crate within seconds.
    EXPECT_LT(seconds(stage2, stage3), 6);
    // Stage 3: an orb 4 to 6.2 s after the change, caught by the crate, sent back 3 s later.
    EXPECT_GT(seconds(stage3, dead), 5);
    EXPECT_LT(seconds(stage3, dead), 14);
    EXPECT_GT(done.frame, dead.frame) << "the finish opens only with her death";
    EXPECT_EQ(details(all, "scene").back(), "11 The Choice") << "Continue leads to the chapter's end";
}

TEST_F(Level5Replay, TheCryptsContinueLeadsToTheSpire) {
    const GameRun run =
        runGame("--headless --no-draw --scene 9 --log --replay " + replay("level4_continue.txt") + data);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(details(events(run.out), "scene"),
              (std::vector<std::string>{"9 The Crypt", "10 The Witch's Spire"}));
}

TEST_F(Level5Replay, OnTheClimbALanceAndALaserBurstEachEndAnAttempt) {
    const GameRun run = play("level5_deaths_climb.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto tries = attempts(events(run.out));
    ASSERT_EQ(tries.size(), 2u) << run.out;

    // A lance is tagged "ice", which the character's contact handling takes as the giant's lethal touch.
    const Event lance = first(tries[0], "death");
    EXPECT_EQ(lance.details, "zombiebossdeath") << run.out;
    EXPECT_EQ(first(tries[0], "checkpoint", "1").frame, -1) << "it falls before the ledge's checkpoint";
    EXPECT_EQ(first(tries[0], "gameover").frame - lance.frame, 2 * kFps)
        << "that death's panel comes after 2 s";

    const Event burst = first(tries[1], "death");
    EXPECT_EQ(burst.details, "burn") << "the turret's explosion burns";
    EXPECT_GT(burst.frame, first(tries[1], "checkpoint", "2").frame) << "in the gallery on the top";
    EXPECT_EQ(first(tries[1], "checkpoint", "3").frame, -1);
    EXPECT_EQ(first(tries[1], "gameover").frame - burst.frame, 4 * kFps);

    const auto keys = dump(data);
    EXPECT_EQ(keys.at("curchkpnt"), "int 2");
    EXPECT_EQ(keys.at("canchkpnt"), "bool true");
}

TEST_F(Level5Replay, HerBeamFireBallAndOrbEachKillAndTheArenaCheckpointRestartsTheFight) {
    const int reward = finishForCoins("level5_complete.txt");
    const GameRun run = play("level5_deaths_fight.txt");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto tries = attempts(events(run.out));
    ASSERT_EQ(tries.size(), 3u) << run.out;
    for (const auto& attempt : tries) {
        const Event death = first(attempt, "death");
        EXPECT_EQ(death.details, "burn") << run.out;
        EXPECT_EQ(first(attempt, "gameover").frame - death.frame, 4 * kFps);
        EXPECT_EQ(first(attempt, "witch", "dead").frame, -1) << "she outlives each attempt";
    }
    // The beam, in her first stage.
    EXPECT_EQ(first(tries[0], "witch").frame, -1);
    EXPECT_GT(first(tries[0], "death").frame, first(tries[0], "checkpoint", "3").frame);
    // Paid for, the level reloads at the arena's checkpoint with the fight from its start: no checkpoint is
    // met again, her second stage comes, and a fire ball burns the character in front of the crate.
    EXPECT_EQ(first(tries[1], "checkpoint").frame, -1);
    const Event stage2 = first(tries[1], "witch", "stage 2");
    ASSERT_GT(stage2.frame, 0) << run.out;
    EXPECT_GT(first(tries[1], "death").frame, stage2.frame);
    EXPECT_EQ(first(tries[1], "witch", "stage 3").frame, -1);
    // From the start again: her orb flies over the crate at a character standing back from it.
    const Event stage3 = first(tries[2], "witch", "stage 3");
    ASSERT_GT(stage3.frame, 0) << run.out;
    EXPECT_GT(first(tries[2], "death").frame, stage3.frame);

    const auto keys = dump(data);
    EXPECT_NE(keys.at("setting").find("\"coins\":" + std::to_string(reward - 10) + "}"), std::string::npos)
        << keys.at("setting");
    EXPECT_EQ(keys.at("curchkpnt"), "int 3");
    EXPECT_EQ(keys.at("canchkpnt"), "bool true");
}

}  // namespace

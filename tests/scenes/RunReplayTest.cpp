// Every run keeps its input for a bug report: the record plays the run back to the same log and saved data.
#include <gtest/gtest.h>

#include "GameBinary.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/PlatformTestUtil.h"

namespace {

using namespace gloam::test;

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A data folder as the main menu leaves it on a first run.
std::string preparedData(const TempDir& dir) {
    const std::string data = " --data-dir " + dir.path().string();
    EXPECT_EQ(runGame("--headless --no-draw --scene 2 --frames 5" + data).status, 0);
    return data;
}

}  // namespace

TEST(RunReplay, ARecordOfAReplayedRunPlaysBackToTheSameLogAndSave) {
    TempDir first, second;
    const std::string a = preparedData(first), b = preparedData(second);
    const std::string rec = (first / "run.rep").string();
    // Deaths, a paid restart and the game-over panel's waits: timing and random draws both matter.
    const GameRun played = runGame("--headless --no-draw --scene 6 --log --replay " +
                                   replay("level1_deaths.txt") + " --record " + rec + a);
    ASSERT_EQ(played.status, 0) << played.out;
    ASSERT_FALSE(only(events(played.out), "death").empty()) << played.out;
    // The record says where it started; nothing but the file is given.
    const GameRun again = runGame("--headless --no-draw --log --replay " + rec + b);
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out, played.out);
    EXPECT_EQ(dump(b), dump(a));
    const std::string last = readText(first / "replays" / "last.rep");
    EXPECT_NE(last.find(" scene=2\n"), std::string::npos)
        << "a replayed run keeps the player's last session\n"
        << last;
}

TEST(RunReplay, EveryRunKeepsItsInputAndTheOneBefore) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.path().string();
    ASSERT_EQ(runGame("--headless --no-draw --frames 3" + data).status, 0);
    ASSERT_EQ(runGame("--headless --no-draw --frames 7 --seed 9" + data).status, 0);
    const std::string last = readText(dir / "replays" / "last.rep"),
                      previous = readText(dir / "replays" / "previous.rep");
    EXPECT_NE(last.find("\n0 run seed=9 size=1280x720 scene=0\n"), std::string::npos) << last;
    EXPECT_NE(last.find("\n6 quit"), std::string::npos) << "the run ends in the frame it ended in\n" << last;
    EXPECT_NE(previous.find("\n2 quit"), std::string::npos) << previous;
    EXPECT_EQ(last.find("step"), last.rfind("step")) << "a fixed step is written once\n" << last;
}

TEST(RunReplay, ARecordedRunTakesItsOwnTimeSteps) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.path().string();
    const std::string script = (dir / "steps.rep").string(), rec = (dir / "out.rep").string();
    std::ofstream(script) << "0 step 0.1\n5 step 0.05\n";
    // One second of game clock: five frames of 0.1 s, then ten of 0.05 s.
    const GameRun run =
        runGame("--headless --no-draw --seconds 1 --replay " + script + " --record " + rec + data);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string out = readText(rec);
    EXPECT_NE(out.find("\n0 step 0.1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n5 step 0.05\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n14 quit"), std::string::npos) << out;
}

TEST(RunReplay, ARecordThatCannotBeWrittenIsOneErrorAndTheAutomaticOneOnlyAWarning) {
    TempDir dir;
    const std::string data = " --data-dir " + dir.path().string();
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const GameRun named = runGame("--headless --no-draw --frames 2 --record " + fifo.string() + data);
    EXPECT_EQ(named.status, 1) << named.out;
    EXPECT_NE(named.out.find("cannot record the run's input: " + fifo.string()), std::string::npos)
        << named.out;

    // A file where the record's folder belongs: the game plays on and says why once.
    std::ofstream(dir / "replays") << "not a folder";
    const GameRun automatic = runGame("--headless --no-draw --frames 2" + data);
    EXPECT_EQ(automatic.status, 0) << automatic.out;
    EXPECT_NE(automatic.out.find("this run's input is not recorded"), std::string::npos) << automatic.out;
}

// The game killed (SIGKILL) at random moments of the first run and of a save-heavy level replay: after each
// kill the next run must decode every key and, once the first run is marked done, find its whole set.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <sstream>
#include <thread>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

extern char** environ;

namespace {

// Starts the game with its output discarded; returns its process id.
pid_t spawnGame(const std::vector<std::string>& args) {
    std::vector<std::string> all{GLOAMHOLD_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const int rc = posix_spawn(&pid, GLOAMHOLD_BIN, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

const char* kFirstRunKeys[] = {"actbtn",  "actbtndef",  "ads",     "curchkpnt", "ftime",
                               "jumpbtn", "jumpbtndef", "lvls",    "pausebtn",  "pausebtndef",
                               "setting", "stick",      "stickdef"};

}  // namespace

TEST(KillTest, KilledAtRandomMomentsTheNextRunDecodesEveryKeyAndFindsTheWholeFirstRun) {
    // Seeded, so a failure can be replayed: GLOAM_KILL_SEED=N repeats a run.
    const char* seedText = std::getenv("GLOAM_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261224u;
    std::mt19937 rng(seed);
    constexpr int kKills = 50;
    const std::string replay = std::string(GLOAM_TEST_DIR) + "/scenes/level1_deaths.txt";
    int killedMidRun = 0;
    std::unique_ptr<gloam::test::TempDir> dir;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill));
        if (kill % 10 == 0) dir = std::make_unique<gloam::test::TempDir>();  // a first run again
        const std::string data = dir->path().string();
        // Mostly the main menu (the first run and the attempt reset), every third a level with its saves.
        const bool level = kill % 3 == 2;
        const std::vector<std::string> args =
            level ? std::vector<std::string>{"--headless", "--no-draw", "--scene", "6",          "--seconds",
                                             "30",         "--replay",  replay,    "--data-dir", data}
                  : std::vector<std::string>{"--headless", "--no-draw", "--scene",    "2",
                                             "--frames",   "5",         "--data-dir", data};
        const pid_t pid = spawnGame(args);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, level ? 400000 : 120000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        killedMidRun += WIFSIGNALED(status);

        const gloam::test::GameRun dump = gloam::test::runGame("--dump-save --data-dir " + data);
        ASSERT_EQ(dump.status, 0) << dump.out;
        EXPECT_EQ(dump.out.find("error"), std::string::npos) << "every key decodes:\n" << dump.out;
        if (dump.out.find("\nftime int 1\n") != std::string::npos ||
            dump.out.rfind("ftime int 1\n", 0) == 0) {
            for (const char* key : kFirstRunKeys)
                EXPECT_NE(dump.out.find(std::string(key) + " "), std::string::npos)
                    << key << " missing though the first run is marked done:\n"
                    << dump.out;
        }
    }
    // Most kills must land mid-run, or the test proves nothing.
    EXPECT_GE(killedMidRun, kKills * 3 / 4);
    // And the run after the last kill completes the first run.
    const std::string data = dir->path().string();
    ASSERT_EQ(gloam::test::runGame("--headless --no-draw --scene 2 --frames 5 --data-dir " + data).status, 0);
    const gloam::test::GameRun dump = gloam::test::runGame("--dump-save --data-dir " + data);
    for (const char* key : kFirstRunKeys)
        EXPECT_NE(dump.out.find(std::string(key) + " "), std::string::npos) << key;
    std::printf("kill test: seed %u, %d kills, %d mid-run\n", seed, kKills, killedMidRun);
}

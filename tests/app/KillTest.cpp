// The game killed (SIGKILL) at random moments of the first run and of a save-heavy level replay: after each
// kill the next run must decode every key and find the whole first-run set.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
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
    auto argsFor = [&](bool level, const std::string& data) {
        return level
                   ? std::vector<std::string>{"--headless", "--no-draw", "--scene", "6",          "--seconds",
                                              "30",         "--replay",  replay,    "--data-dir", data}
                   : std::vector<std::string>{"--headless", "--no-draw", "--scene",    "2",
                                              "--frames",   "5",         "--data-dir", data};
    };
    // How long each kind of run takes here, so the kills spread over the whole run on any machine. The
    // shorter of two runs: the first one on a cold machine (files not yet cached) can take far longer than
    // the runs that follow, and kills timed by it would land after most of them had ended.
    auto timeOf = [&](bool level) {
        auto once = [&] {
            gloam::test::TempDir probe;
            const auto start = std::chrono::steady_clock::now();
            int status = 0;
            ::waitpid(spawnGame(argsFor(level, probe.path().string())), &status, 0);
            return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                         start);
        };
        const std::chrono::microseconds first = once();
        return std::min(first, once());
    };
    const std::chrono::microseconds menuTime = timeOf(false), levelTime = timeOf(true);
    std::unique_ptr<gloam::test::TempDir> dir;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", kill " + std::to_string(kill));
        // Two of three runs are a first run on a fresh folder (the main menu writes the first-run set); the
        // third plays a level with its saves on the folder the last one left.
        const bool level = kill % 3 == 2;
        if (!level) dir = std::make_unique<gloam::test::TempDir>();
        const std::string data = dir->path().string();
        const pid_t pid = spawnGame(argsFor(level, data));
        ASSERT_GT(pid, 0);
        // Within the first four fifths of the measured run, so a loaded machine's swing in run time still
        // leaves the kill inside the run.
        const auto span = (level ? levelTime : menuTime).count() * 4 / 5;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long long>(0, span)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        killedMidRun += WIFSIGNALED(status);

        // The next run: the menu again, which must complete an interrupted first run; then every key decodes.
        ASSERT_EQ(gloam::test::runGame("--headless --no-draw --scene 2 --frames 5 --data-dir " + data).status,
                  0);
        const gloam::test::GameRun dump = gloam::test::runGame("--dump-save --data-dir " + data);
        ASSERT_EQ(dump.status, 0) << dump.out;
        EXPECT_EQ(dump.out.find("error"), std::string::npos) << "every key decodes:\n" << dump.out;
        for (const char* key : kFirstRunKeys)
            EXPECT_NE(("\n" + dump.out).find("\n" + std::string(key) + " "), std::string::npos)
                << key << " missing after the next run:\n"
                << dump.out;
    }
    // Most kills must land mid-run, or the test proves nothing.
    EXPECT_GE(killedMidRun, kKills * 3 / 4);
    std::printf("kill test: seed %u, %d kills, %d mid-run (runs of %lld and %lld ms)\n", seed, kKills,
                killedMidRun, static_cast<long long>(menuTime.count() / 1000),
                static_cast<long long>(levelTime.count() / 1000));
}

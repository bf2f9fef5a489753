// The program as players and scripts run it: exit statuses, the save dump, the event log.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "GameBinary.h"
#include "app/CommandLine.h"
#include "app/EngineSetup.h"
#include "engine/reflect/NamedOperation.h"
#include "platform/DataFolderLock.h"
#include "platform/PlatformTestUtil.h"

namespace {
using Result = gloam::test::GameRun;

// Thin forwarder to the shared helper. Pass withStderr as true when a test looks for log lines or
// error messages, since the game writes those to standard error; the save dump and the control
// list go to standard output.
Result runGame(const std::string& args, bool withStderr = false) {
    return gloam::test::runGame(args, withStderr);
}

// rfind(prefix, 0) can match only at position 0, so this is a starts-with test, and each match
// adds 1 to n. With the prefix "0 save ", a line "0 save ads" counts but "10 save ads" does not.
int countLines(const std::string& s, const std::string& prefix) {
    std::istringstream in(s);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind(prefix, 0) == 0;
    return n;
}
}  // namespace

TEST(Program, MainMenuOnAnEmptyFolderWritesTheFirstRunKeys) {
    gloam::test::TempDir dir;
    // Both runs below get this same folder, so the second process reads from disk what the first
    // one left there.
    const std::string data = "--data-dir " + dir.path().string();
    const Result run = runGame("--headless --no-draw --scene 2 --frames 5 --log " + data, true);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("0 scene 2 MainMenu"), std::string::npos) << run.out;
    // The leading 0 in the prefix is the frame number, so only saves made in frame 0 are counted:
    // 18 + 1 = 19. A save that slipped to a later frame would lower the count.
    EXPECT_EQ(countLines(run.out, "0 save "), 19) << "18 first-run keys, curchkpnt written twice";

    // Standard error is left out here, so that a stray message cannot be taken for a key by the
    // loop below.
    const Result dump = runGame(data + " --dump-save");
    ASSERT_EQ(dump.status, 0);
    std::istringstream lines(dump.out);
    std::vector<std::string> keys;
    // Saved keys and preferences share the dump. Lines starting with "preference " are skipped,
    // and of the others the text before the first space is the key: "curcoins int 10" gives
    // "curcoins".
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("preference ", 0) != 0) keys.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(keys.size(), 18u) << dump.out;
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_NE(dump.out.find("gamepad gamepadsetting {\"pause\":359,\"action\":353,\"jump\":352}"),
              std::string::npos);
    EXPECT_NE(dump.out.find("curcoins int 10"), std::string::npos);
    EXPECT_NE(dump.out.find("onscreen int 0"), std::string::npos) << "on-screen controls: automatic";
    EXPECT_NE(dump.out.find("preference Language string \"\""), std::string::npos);
    EXPECT_NE(dump.out.find("preference curlvl int 0"), std::string::npos);
}

TEST(Program, ClearErrorsExitWithStatusTwo) {
    gloam::test::TempDir dir;
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before a game process opens it.
    std::ofstream(dir / "build.json")
        << R"({"scenes": [{"index": 0, "name": "Broken", "file": "scenes/broken"}]})";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/broken.json")
        << R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    // The settings are the real ones, which leaves the unknown component type as the fault this
    // asset folder is built to show.
    std::filesystem::copy_file(std::filesystem::path(GLOAM_ASSET_DIR) / "settings.json",
                               dir / "settings.json");
    const std::string data = " --data-dir " + (dir / "data").string();

    // Each case pairs a command line with a fragment its output must contain. Fragments are enough
    // because some messages also carry paths of the temporary folder, which differ from run to
    // run.
    const struct {
        std::string args;
        std::string expected;
    } cases[] = {
        {"--headless --assets " + dir.path().string() + data,
         "/A: field 'components': unknown component \"Nope\""},
        {"--headless --no-draw --scene 13 --frames 1" + data, "scene index 13 is not in the build list"},
        {"--frames 1" + data, "no display"},
        {"--bogus", "unknown option --bogus"},
        {"--headless --replay /nonexistent/replay.txt" + data, "cannot read the input script"},
        {"--headless --no-draw --seconds nan" + data, "--seconds needs a finite number"},
        {"--headless --no-draw --frames 1 --data-dir ''", "--data-dir needs a path"},
        // Neither plays as an empty script nor reads until memory runs out.
        {"--headless --no-draw --replay " + dir.path().string() + data, "is a folder, not a regular file"},
        {"--headless --no-draw --replay /dev/zero" + data, "is a character device, not a regular file"},
        {"--headless --no-draw --replay " + (dir / "fifo").string() + data, "is a FIFO, not a regular file"},
    };
    // The table above uses only the path's text, but the FIFO itself has to exist before the loop
    // runs, or its case would meet a missing file instead. Nothing writes to it, so a game that
    // simply opened it for reading would block and hang the test; its kind has to be checked
    // first.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (auto& c : cases) {
        const Result r = runGame(c.args, true);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(Program, ASecondCopyOnTheSameDataFolderSaysSoAndWritesNothing) {
    gloam::test::TempDir dir;
    // The test process itself plays the first copy. This object lives to the end of the test, so
    // the lock is still held while both child processes try to start.
    gloam::DataFolderLock runningCopy;
    std::string why;
    ASSERT_EQ(runningCopy.acquire(gloam::DataPaths::forDataDir(dir.path()), why),
              gloam::DataFolderLock::Outcome::Held)
        << why;
    // Dumping the save is refused as well as playing, although it only prints.
    for (const char* args : {"--headless --no-draw --scene 2 --frames 5", "--dump-save"}) {
        const Result r = runGame(std::string(args) + " --data-dir " + dir.path().string(), true);
        EXPECT_EQ(r.status, 2) << args;
        // The whole output is compared, so one additional line from the refused copy, even a
        // harmless log line, fails the test.
        EXPECT_EQ(r.out, "gloamhold: the game is already running with the data folder " +
                             dir.path().string() + "; close it first (nothing was written)\n")
            << args;
    }
    // The folder started without these two, so finding either one would mean that a refused copy
    // had written before it checked the lock.
    EXPECT_FALSE(std::filesystem::exists(dir / "saves"));
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.xml"));
}

TEST(Program, AnUnwritableDataFolderIsSaidOnceAndPlayGoesOn) {
    gloam::test::TempDir dir;
    // An ordinary file stands where a parent folder is needed, so creating "data" below it fails
    // with "Not a directory". Unlike removed write permission, this also stops a test run as root.
    std::ofstream(dir / "file") << "not a folder";
    const std::string data = (dir / "file" / "data").string();
    const Result r = runGame("--headless --no-draw --scene 2 --frames 5 --data-dir " + data, true);
    EXPECT_EQ(r.status, 0) << r.out;
    // Exact equality is what proves "once": the saves tried later in the run must not repeat the
    // message. The status stays 0 because the game carries on.
    EXPECT_EQ(r.out, "gloamhold: cannot write the data folder " + data + ": Not a directory" +
                         "; playing on, but nothing will be saved this run\n");
}

TEST(Program, PreferencesOutsideTheirRangeOrNotTextReadAsUnsetInTheDump) {
    // Each pair holds the member placed in the preferences file and a fragment of the expected
    // warning. The three fail in different ways: bytes that cannot occur in UTF-8, readable text
    // that is no known language, and a proper integer below the valid range.
    const std::pair<const char*, const char*> cases[] = {
        {"<string name=\"Language\">\xff\xfe</string>", "\"Language\" is not valid UTF-8 text"},
        {"<string name=\"Language\">Klingon</string>", "\"Language\" holds \"Klingon\", not one of the ten"},
        {"<int name=\"curlvl\">-5</int>", "\"curlvl\" holds -5, not a level index"},
    };
    for (const auto& [members, warning] : cases) {
        SCOPED_TRACE(members);
        gloam::test::TempDir dir;
        std::ofstream(dir / "preferences.xml")
            << "<value format=\"1\" type=\"preferences\"><object>" << members << "</object></value>";
        const Result r = runGame("--dump-save --data-dir " + dir.path().string(), true);
        EXPECT_EQ(r.status, 0) << r.out;
        // Both preferences are checked in every round, though only one is damaged: the bad value
        // must read as unset, and the absent one must read the same way.
        EXPECT_NE(r.out.find("preference Language string \"\"\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("preference curlvl int 0\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(warning), std::string::npos) << r.out;
    }
}

TEST(Program, AnOutputThatCannotBeWrittenIsOneErrorWithOneStatus) {
    gloam::test::TempDir dir;
    std::ofstream(dir / "file") << "not a folder";
    // No --no-draw here, unlike in most runs of these tests, because this one is about the
    // pictures a run produces.
    const std::string run = "--headless --frames 3 --data-dir " + (dir / "data").string();
    const std::string blocked = (dir / "file" / "shots").string();
    // Three ways to fail: a single picture below a path that cannot be created, a series into a
    // folder that cannot be created, and a series into a "folder" that is really a file.
    for (const std::string& outputs :
         {"--screenshot " + blocked + "/last.png", "--screenshot-every 1 " + blocked,
          "--screenshot-every 1 " + (dir / "file").string()}) {
        SCOPED_TRACE(outputs);
        const Result r = runGame(run + " " + outputs, true);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(countLines(r.out, "error: cannot save screenshot"), 1) << r.out;
        // With an interval of 1, each of the 3 frames is due a picture, yet the output must be a
        // single line: the first failure may not be followed by one message per frame. The status
        // is 1, where faults found at start-up give 2.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST(CommandLine, ParsesEveryOptionAndRejectsBadValues) {
    std::string err;
    // --screenshot-every takes two values, the interval 30 and the folder "shots", so the parser
    // has to step over both before it reads --size.
    auto c =
        gloam::CommandLine::parse({"--headless", "--scene", "6", "--frames", "100", "--seed", "9",
                                   "--screenshot-every", "30", "shots", "--size", "640x360", "--no-draw"},
                                  err);
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_TRUE(c.headless);
    EXPECT_FALSE(c.draw);
    EXPECT_EQ(c.scene, 6);
    EXPECT_EQ(*c.frames, 100);
    EXPECT_EQ(c.seed, 9u);
    EXPECT_EQ(c.screenshotEvery, 30);
    EXPECT_EQ(*c.screenshotDir, "shots");
    EXPECT_EQ(c.width, 640);
    // In order: a value that is not a number, a missing value, a size that is well formed but too
    // small, an interval of 0, and an unknown option.
    for (auto bad : std::vector<std::vector<std::string>>{{"--scene", "x"},
                                                          {"--frames"},
                                                          {"--size", "10x10"},
                                                          {"--screenshot-every", "0", "d"},
                                                          {"--nope"}}) {
        // Without this, a message left by the previous case would let the next one pass even if
        // its bad value were accepted.
        err.clear();
        gloam::CommandLine::parse(bad, err);
        EXPECT_FALSE(err.empty()) << bad[0];
    }
}

// --paced waits between frames as a window does (never less than a frame's period) and plays the same run.
TEST(Program, APacedHeadlessRunWaitsOutEachFrameAndPlaysTheSame) {
    // Separate folders give both runs the same empty start; in a shared one, the saves of the
    // first would change the log of the second.
    gloam::test::TempDir paced, free;
    const std::string run = "--headless --no-draw --scene 6 --frames 40 --log --data-dir ";
    const auto start = std::chrono::steady_clock::now();
    const Result slow = runGame(run + paced.path().string() + " --paced", true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Result fast = runGame(run + free.path().string(), true);
    ASSERT_EQ(slow.status, 0) << slow.out;
    // 40 frames have 39 gaps between them, so at least 39 / 60 = 0.65 s must pass. Only a lower
    // bound is tested, because the measured time also includes starting the process and varies
    // with the machine's load.
    EXPECT_GE(seconds, 39.0 / 60.0) << "39 waits of a 60th of a second";
    EXPECT_EQ(slow.out, fast.out);
}

TEST(Program, StartUpOpensTheLanguageScreenOnAFirstRunAndTheMenuAfterwards) {
    gloam::test::TempDir dir;
    const std::string data = " --data-dir " + dir.path().string();
    // First run: no "ftime", so the language screen follows the splash, no earlier than 7.2 s in.
    Result first = runGame("--headless --no-draw --seconds 8 --log" + data, true);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("0 scene 0 Startup"), std::string::npos) << first.out;
    const auto at = first.out.find(" scene 1 Language");
    ASSERT_NE(at, std::string::npos) << first.out;
    // Steps back to the newline before the match and reads the number that opens the line; stoi
    // stops at the space, so "433 scene 1 Language" gives 433. On the very first line rfind
    // returns npos, and npos + 1 wraps to 0, the start of the text.
    const int frame = std::stoi(first.out.substr(first.out.rfind('\n', at) + 1));
    // 7.2 s at 60 frames a second is frame 432; the upper bound leaves four frames for the change
    // of scene.
    EXPECT_GE(frame, 432);
    EXPECT_LE(frame, 436);
    // Confirming the language reaches the menu, which writes the first-run keys; the next start goes there.
    std::ofstream(dir / "confirm.txt") << "10 click /Canvas/Confirm\n";
    // Starts directly at the language screen, but on the same data folder, so the keys written
    // once the menu is reached are there for the start that follows.
    ASSERT_EQ(runGame("--headless --no-draw --scene 1 --seconds 6 --replay " +
                      (dir / "confirm.txt").string() + data)
                  .status,
              0);
    Result again = runGame("--headless --no-draw --seconds 8 --log" + data, true);
    EXPECT_NE(again.out.find(" scene 2 MainMenu"), std::string::npos) << again.out;
}

// --list-ui names each control a replay can click, where it is on screen and what it says, in the language
// shown; with --no-draw the layout is the same.
TEST(Program, ListUiPrintsEveryPressableElementWithItsLabel) {
    gloam::test::TempDir dir;
    // Only standard output is captured, which lets the newline count below stand for the number of
    // listed controls.
    const Result r =
        runGame("--headless --no-draw --scene 1 --frames 3 --list-ui --data-dir " + dir.path().string());
    ASSERT_EQ(r.status, 0) << r.out;
    // The numbers are left, top, width and height in pixels. The button's centre is therefore (100
    // + 200 / 2, 278 + 84 / 2) = (200, 320), the point the window test clicks for Russian.
    EXPECT_NE(r.out.find("ui /Canvas/Languages/Lang0_Russian 100 278 200 84 \"Русский\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("ui /Canvas/Confirm "), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 11) << "ten languages and the confirm button\n"
                                                                << r.out;
}

// Every operation the game reaches by name across its modules resolves in the built program: a rename
// anywhere fails here.
TEST(Program, EveryOperationReachedByNameResolves) {
    // This test works inside the test process instead of starting the game, so it has to register
    // the types itself before names are looked up.
    gloam::registerAllTypes();
    // Messages are gathered instead of stopping at the first, so one failure lists every name that
    // no longer resolves.
    std::vector<std::string> problems;
    for (const auto& p : gloam::NamedOperation::verifyAll())
        if (p.message.rfind("NamedTarget", 0) != 0)  // the engine test's own deliberate mistakes
            problems.push_back(p.message);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

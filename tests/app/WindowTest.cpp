// The game in a real window under Xvfb, driven by xdotool as a player would: a click on a language button,
// the window resized, moved and put on the whole screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/WindowState.h"
#include "platform/PlatformTestUtil.h"

namespace {
bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Shell words that start a private X server of the given screen ("1280x720x24") on a display it picks itself
// (no clash with another test's or the machine's), put its name in $D and its process in $xvfb, and wait
// until it answers: a loaded machine can take seconds to bring it up (at most 30 s). Without -noreset the
// server starts over when its last client leaves, so the game, connecting just after that check has left,
// could be refused on a loaded machine.
std::string startServer(const std::string& screen) {
    return "f=$(mktemp); Xvfb -displayfd 3 -noreset -screen 0 " + screen +
           " -nolisten tcp 3>\"$f\" >/dev/null 2>&1 & xvfb=$!; "
           "for i in $(seq 300); do [ -s \"$f\" ] && break; sleep 0.1; done; D=:$(cat \"$f\"); rm -f \"$f\"; "
           "for i in $(seq 300); do DISPLAY=$D xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep "
           "0.1; "
           "done; ";
}

// Width and height of a PNG, from its header.
std::pair<int, int> pngSize(const std::filesystem::path& p) {
    const std::string s = slurp(p);
    if (s.size() < 24) return {0, 0};
    auto be = [&](size_t at) {
        return (static_cast<unsigned char>(s[at]) << 24) | (static_cast<unsigned char>(s[at + 1]) << 16) |
               (static_cast<unsigned char>(s[at + 2]) << 8) | static_cast<unsigned char>(s[at + 3]);
    };
    return {be(16), be(20)};
}

// The game's event lines of a log: the window's own (its size, fullscreen) have no headless counterpart.
std::string gameLines(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
            line.find(" window ") == std::string::npos)
            out += line + "\n";
    return out;
}
}  // namespace

TEST(Window, ClickingALanguageButtonInARealWindowStoresIt) {
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are installed by scripts/setup";
    gloam::test::TempDir dir;
    const std::string d = "$D";
    const std::string log = (dir / "game.log").string();
    // Xvfb, then the game in a window for a few seconds, then a click in the Russian button's centre
    // (canvas (-440, 40) from the centre of 1280x720, so pixel (200, 320) from the top-left).
    const std::string script = startServer("1280x720x24") + "DISPLAY=" + d +
                               " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " GLOAMHOLD_BIN
                               " --scene 1 --seconds 5 --log --data-dir " +
                               dir.path().string() + " 2>" + log +
                               " & game=$!; "
                               "for i in $(seq 50); do w=$(DISPLAY=" +
                               d +
                               " xdotool search --name Gloamhold 2>/dev/null | head -1); "
                               "[ -n \"$w\" ] && break; sleep 0.1; done; sleep 0.8; "
                               "DISPLAY=" +
                               d +
                               " xdotool mousemove --window \"$w\" 200 320 click 1; "
                               "wait $game; status=$?; kill $xvfb; exit $status";
    const int st = std::system(("bash -c '" + script + "'").c_str());
    ASSERT_TRUE(WIFEXITED(st)) << slurp(log);
    EXPECT_EQ(WEXITSTATUS(st), 0) << slurp(log);
    EXPECT_NE(slurp(log).find("scene 1 Language"), std::string::npos) << slurp(log);
    const std::string prefs = slurp(dir / "preferences.xml");
    EXPECT_NE(prefs.find("Russian"), std::string::npos) << prefs;
}

TEST(Window, SizePlaceAndFullscreenAreKeptAcrossRuns) {
    // The whole screen is the window manager's to give, as on a player's desktop.
    if (!have("Xvfb") || !have("xdotool") || !have("openbox"))
        GTEST_SKIP() << "Xvfb, xdotool and openbox are installed by scripts/setup";
    gloam::test::TempDir dir;
    const std::string d = "$D";
    const std::string env = "DISPLAY=" + d + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ";
    const std::string game =
        std::string(GLOAMHOLD_BIN) + " --scene 1 --log --data-dir " + dir.path().string();
    const std::string findWindow = "for i in $(seq 50); do w=$(" + env +
                                   " xdotool search --name Gloamhold 2>/dev/null | head -1); "
                                   "[ -n \"$w\" ] && break; sleep 0.1; done; sleep 0.5; ";
    // First run: the player resizes and moves the window, then presses F11; the game ends on its own.
    // Second run: it opens as left, on the whole screen, and says so.
    const std::string script = startServer("1600x900x24") + "DISPLAY=" + d +
                               " openbox >/dev/null 2>&1 & wm=$!; trap \"kill $wm $xvfb\" EXIT; sleep 0.5; " +
                               env + game + " --seconds 4 2>" + (dir / "first.log").string() + " & g=$!; " +
                               findWindow + env + " xdotool windowsize \"$w\" 1000 600; sleep 0.3; " + env +
                               " xdotool windowmove \"$w\" 120 80; sleep 0.8; " + env +
                               " xdotool key --window \"$w\" F11; wait $g || exit 3; " + env + game +
                               " --frames 30 --screenshot " + (dir / "second.png").string() + " 2>" +
                               (dir / "second.log").string() + " || exit 4";
    const int st = std::system(("bash -c '" + script + "'").c_str());
    ASSERT_TRUE(WIFEXITED(st));
    ASSERT_EQ(WEXITSTATUS(st), 0) << slurp(dir / "first.log") << slurp(dir / "second.log");

    const auto kept = gloam::loadWindowPlacement(dir / "window.json");
    ASSERT_TRUE(kept) << slurp(dir / "window.json");
    EXPECT_EQ(kept->width, 1000);
    EXPECT_EQ(kept->height, 600);
    EXPECT_TRUE(kept->fullscreen) << "F11 switched to the whole screen";
    EXPECT_NE(slurp(dir / "first.log").find("window 1000x600"), std::string::npos)
        << slurp(dir / "first.log");
    const std::string second = slurp(dir / "second.log");
    EXPECT_NE(second.find("window restored 1000x600"), std::string::npos) << second;
    EXPECT_NE(second.find("fullscreen"), std::string::npos) << second;
    EXPECT_EQ(pngSize(dir / "second.png"), std::make_pair(1600, 900)) << "the frame fills the screen";
}

// On a machine with no sound card and no runtime folder the game says once, in its own words, that sound is
// off, and nothing from the audio libraries comes before its own messages.
TEST(Window, NoSoundCardGivesOneLineOfOurOwn) {
    if (!have("Xvfb")) GTEST_SKIP() << "Xvfb is installed by scripts/setup";
    if (slurp("/proc/asound/cards").find_first_not_of(" \n") != std::string::npos &&
        slurp("/proc/asound/cards").find("no soundcards") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound card";
    gloam::test::TempDir dir;
    const std::string d = "$D";
    const std::string script = startServer("1280x720x24") + "trap \"kill $xvfb\" EXIT; " +
                               "env -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR DISPLAY=" + d +
                               " SDL_VIDEODRIVER=x11 " GLOAMHOLD_BIN
                               " --scene 6 --frames 5 --log --data-dir " +
                               dir.path().string() + " 2>" + (dir / "err.log").string();
    const int st = std::system(("bash -c '" + script + "'").c_str());
    const std::string err = slurp(dir / "err.log");
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << err;
    EXPECT_EQ(
        err.rfind("sound is off: this computer has no sound card; the game plays on silently\n0 scene 6", 0),
        0u)
        << err;
    EXPECT_EQ(err.find("ALSA"), std::string::npos) << err;
    EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
}

// A player's session in a window (keys held and tapped, the pause key, a click) is recorded as it goes and
// plays back headless, from its file alone, to the same log and the same saved data.
TEST(Window, ARecordedWindowSessionPlaysBackHeadlessTheSame) {
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are installed by scripts/setup";
    gloam::test::TempDir window, headless;
    for (const auto* dir : {&window, &headless})
        ASSERT_EQ(std::system((std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen DISPLAY= ") +
                               GLOAMHOLD_BIN " --headless --no-draw --scene 2 --frames 5 --data-dir " +
                               dir->path().string())
                                  .c_str()),
                  0);
    const std::string d = "$D";
    const std::string log = (window / "game.log").string();
    const std::string script =
        startServer("1280x720x24") + "DISPLAY=" + d +
        " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " GLOAMHOLD_BIN
        " --scene 6 --seconds 11 --log --data-dir " +
        window.path().string() + " 2>" + log + " & game=$!; for i in $(seq 50); do w=$(DISPLAY=" + d +
        " xdotool search --name Gloamhold 2>/dev/null | head -1); [ -n \"$w\" ] && break; sleep 0.1; done; "
        "sleep 0.8; DISPLAY=" +
        d +
        " xdotool keydown --window \"$w\" d sleep 2.8 key --window \"$w\" space sleep 2.2 keyup --window "
        "\"$w\" d sleep 0.3 keydown --window \"$w\" a sleep 0.6 keyup --window \"$w\" a key --window "
        "\"$w\" Escape sleep 0.5 mousemove --window \"$w\" 640 360 click 1 sleep 0.3 key --window \"$w\" "
        "Escape; wait $game; status=$?; kill $xvfb; exit $status";
    const int st = std::system(("bash -c '" + script + "'").c_str());
    ASSERT_TRUE(WIFEXITED(st)) << slurp(log);
    ASSERT_EQ(WEXITSTATUS(st), 0) << slurp(log);
    const std::string record = slurp(window / "replays" / "last.rep");
    // The window's frames are not all alike: the record carries their own time steps.
    size_t steps = 0;
    for (size_t at = record.find(" step "); at != std::string::npos; at = record.find(" step ", at + 1))
        ++steps;
    EXPECT_GT(steps, 2u) << record;
    EXPECT_NE(record.find(" down 100\n"), std::string::npos) << record;
    EXPECT_NE(record.find(" pointer down -1 640 360\n"), std::string::npos) << record;

    const std::string replayLog = (headless / "game.log").string();
    const int played = std::system((std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen DISPLAY= ") +
                                    GLOAMHOLD_BIN " --headless --no-draw --log --replay " +
                                    (window / "replays" / "last.rep").string() + " --data-dir " +
                                    headless.path().string() + " 2>" + replayLog)
                                       .c_str());
    ASSERT_EQ(played, 0) << slurp(replayLog);
    EXPECT_EQ(gameLines(slurp(replayLog)), gameLines(slurp(log)));
    // Where the session got depends on the machine's pace (a checkpoint, a death); that it got somewhere is
    // what makes the comparison worth something.
    EXPECT_TRUE(slurp(log).find(" checkpoint ") != std::string::npos ||
                slurp(log).find(" death ") != std::string::npos)
        << slurp(log);
    auto saved = [](const gloam::test::TempDir& dir) {
        const std::string out = (dir / "dump.txt").string();
        std::system((std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen DISPLAY= ") +
                     GLOAMHOLD_BIN " --dump-save --data-dir " + dir.path().string() + " >" + out + " 2>&1")
                        .c_str());
        return slurp(out);
    };
    EXPECT_EQ(saved(headless), saved(window));
}

// A script written for headless runs carries no time steps: in a window, even unpaced, it plays at the fixed
// step it was made for, not at the window's own clock, so it ends where the headless run does.
TEST(Window, AScriptWithoutTimeStepsPlaysInAWindowAsHeadless) {
    if (!have("Xvfb")) GTEST_SKIP() << "Xvfb is installed by scripts/setup";
    gloam::test::TempDir window, headless;
    const std::string env = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen DISPLAY= ";
    const std::string run = std::string(" --scene 6 --frames 900 --log --replay ") + GLOAM_TEST_DIR +
                            "/scenes/level1_complete.txt --data-dir ";
    for (const auto* dir : {&window, &headless})
        ASSERT_EQ(std::system((env + GLOAMHOLD_BIN " --headless --no-draw --scene 2 --frames 5 --data-dir " +
                               dir->path().string())
                                  .c_str()),
                  0);
    ASSERT_EQ(std::system((env + GLOAMHOLD_BIN " --headless --no-draw" + run + headless.path().string() +
                           " 2>" + (headless / "game.log").string())
                              .c_str()),
              0)
        << slurp(headless / "game.log");
    const std::string script = startServer("1280x720x24") + "trap \"kill $xvfb\" EXIT; DISPLAY=$D " +
                               "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " GLOAMHOLD_BIN " --fast" + run +
                               window.path().string() + " 2>" + (window / "game.log").string();
    const int st = std::system(("bash -c '" + script + "'").c_str());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << slurp(window / "game.log");
    const std::string expected = gameLines(slurp(headless / "game.log"));
    EXPECT_NE(expected.find(" checkpoint "), std::string::npos) << "the run gets somewhere\n" << expected;
    EXPECT_EQ(gameLines(slurp(window / "game.log")), expected);
}

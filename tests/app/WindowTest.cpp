// The game in a real window under Xvfb, driven by xdotool as a player would: a click on a language button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
}  // namespace

TEST(Window, ClickingALanguageButtonInARealWindowStoresIt) {
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are installed by scripts/setup";
    gloam::test::TempDir dir;
    const int display = 90 + static_cast<int>(::getpid() % 800);
    const std::string d = ":" + std::to_string(display);
    const std::string log = (dir / "game.log").string();
    // Xvfb, then the game in a window for a few seconds, then a click in the Russian button's centre
    // (canvas (-440, 40) from the centre of 1280x720, so pixel (200, 320) from the top-left).
    const std::string script =
        "Xvfb " + d +
        " -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!; sleep 1; "
        "DISPLAY=" +
        d + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " GLOAMHOLD_BIN " --scene 1 --seconds 5 --log --data-dir " +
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

// `cmake --install` into a fresh prefix gives a game that runs from any folder on its own installed data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GameBinary.h"
#include "platform/PlatformTestUtil.h"

namespace fs = std::filesystem;

TEST(Install, TheInstalledGameRunsFromAnyFolderOnItsInstalledData) {
    gloam::test::TempDir dir;
    const fs::path prefix = dir / "prefix";
    const std::string install = std::string("cmake --install ") + GLOAM_BUILD_DIR + " --prefix " +
                                prefix.string() + " >" + (dir / "install.log").string() + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << "see " << (dir / "install.log");

    for (const char* file :
         {"bin/gloamhold", "share/gloamhold/assets/build.json", "share/applications/gloamhold.desktop",
          "share/icons/hicolor/64x64/apps/gloamhold.png", "share/icons/hicolor/128x128/apps/gloamhold.png",
          "share/icons/hicolor/256x256/apps/gloamhold.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

    // Run from the root folder, as a desktop launcher would, with no hint where the data is.
    auto run = [&](const std::string& args) {
        const std::string cmd =
            "cd / && env -u GLOAM_ASSETS SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " +
            (prefix / "bin" / "gloamhold").string() + " " + args + " 2>&1";
        gloam::test::GameRun r;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    };
    const std::string data = " --data-dir " + (dir / "data").string();
    const auto played = run("--headless --no-draw --scene 6 --frames 5 --log" + data);
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("scene 6 The Hollow"), std::string::npos) << played.out;

    // It reads the installed copy, not the source tree it was built from: without the installed level it says
    // so.
    fs::remove(prefix / "share/gloamhold/assets/scenes/level1.json");
    const auto broken = run("--headless --no-draw --scene 6 --frames 5" + data);
    EXPECT_NE(broken.status, 0);
    EXPECT_NE(broken.out.find((prefix / "share/gloamhold/assets").string()), std::string::npos) << broken.out;
}

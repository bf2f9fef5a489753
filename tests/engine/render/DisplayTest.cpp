// The two kinds of display: a window (software path unless OpenGL is a real GPU) and the headless surface.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "TestWorld.h"
#include "engine/render/Display.h"

namespace gloam::test {

namespace {

// Sets an environment variable for the scope of a test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

  private:
    std::string name_, old_;
    bool had_ = false;
};

bool mapsMention(const std::string& what) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(what) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(Display, WindowWithoutADisplayFailsWithAClearReason) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    std::string why;
    EXPECT_FALSE(Display::windowAvailable(&why));
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
    std::string error;
    EXPECT_EQ(Display::createWindow("Gloamhold", 640, 360, error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST(Display, HeadlessFrameSavesAsPng) {
    auto d = Display::createHeadless(64, 32);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isHeadless());
    EXPECT_EQ(d->width(), 64);
    EXPECT_EQ(d->height(), 32);
    d->beginFrame().clear(SDL_Color{10, 200, 30, 255});
    EXPECT_EQ(d->readPixels()[5], 0x0AC81Eu);
    TempDir dir;
    const auto file = dir.path() / "shots" / "frame.png";
    ASSERT_TRUE(d->savePng(file.string()));
    std::ifstream f(file, std::ios::binary);
    char magic[8] = {};
    f.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // A path that cannot be written is reported, not ignored.
    EXPECT_FALSE(d->savePng("/proc/no-such-dir/frame.png"));
}

// Runs only where a display exists (for example under xvfb-run): the frame is drawn into the window's own
// surface and OpenGL is never loaded when no GPU is there.
TEST(Display, WindowOnARealDisplayUsesTheSoftwarePath) {
    if (!std::getenv("DISPLAY") || !Display::windowAvailable()) {
        // scripts/test runs it under Xvfb and says so: there a missing display is a fault, not a reason to
        // skip.
        if (std::getenv("GLOAM_EXPECT_DISPLAY"))
            FAIL() << "a display was expected (GLOAM_EXPECT_DISPLAY is set)";
        GTEST_SKIP() << "no display here";
    }
    std::string error;
    auto d = Display::createWindow("Gloamhold test", 320, 180, error);
    ASSERT_NE(d, nullptr) << error;
    EXPECT_FALSE(d->isHeadless());
    EXPECT_EQ(d->deviceName(), "software");
    EXPECT_FALSE(mapsMention("llvmpipe") || mapsMention("swrast_dri"));
    d->beginFrame().clear(SDL_Color{200, 10, 10, 255});
    EXPECT_EQ(d->readPixels()[0], 0xC80A0Au);
    d->present();
}

}  // namespace gloam::test

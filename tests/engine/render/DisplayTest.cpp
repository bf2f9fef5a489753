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

// The window tests run only where a display exists (for example under xvfb-run). scripts/test runs them under
// Xvfb and says so: there a missing display is a fault, not a reason to skip.
#define DISPLAY_TEST_NEEDS_A_DISPLAY()                                        \
    if (!std::getenv("DISPLAY") || !Display::windowAvailable()) {             \
        if (std::getenv("GLOAM_EXPECT_DISPLAY"))                              \
            FAIL() << "a display was expected (GLOAM_EXPECT_DISPLAY is set)"; \
        GTEST_SKIP() << "no display here";                                    \
    }

// The frame is drawn into memory the window shows and OpenGL is never loaded when no GPU is there.
TEST(Display, WindowOnARealDisplayUsesTheSoftwarePath) {
    DISPLAY_TEST_NEEDS_A_DISPLAY();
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

// Frames follow the window's size: each frame after a resize is drawn at the new size, and showing frame
// after frame (the last one still being read by the server while the next begins) neither stalls nor mixes
// the two.
TEST(Display, WindowFramesFollowAResize) {
    DISPLAY_TEST_NEEDS_A_DISPLAY();
    std::string error;
    auto d = Display::createWindow("Gloamhold test", 320, 180, error);
    ASSERT_NE(d, nullptr) << error;
    for (int i = 0; i < 5; ++i) {
        Raster& f = d->beginFrame();
        EXPECT_EQ(f.width(), 320);
        EXPECT_EQ(f.height(), 180);
        f.clear(SDL_Color{static_cast<Uint8>(i * 40), 10, 10, 255});
        EXPECT_EQ(d->readPixels()[319], static_cast<uint32_t>(i * 40) << 16 | 0x0A0Au);
        d->present();
    }
    SDL_SetWindowSize(d->window(), 400, 240);
    for (int i = 0; i < 50 && d->width() != 400; ++i) {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
    EXPECT_EQ(d->width(), 400);
    EXPECT_EQ(d->height(), 240);
    Raster& f = d->beginFrame();
    EXPECT_EQ(f.width(), 400);
    EXPECT_EQ(f.height(), 240);
    f.clear(SDL_Color{10, 200, 10, 255});
    EXPECT_EQ(d->readPixels().back(), 0x0AC80Au);
    d->present();
    d->beginFrame();
}

#undef DISPLAY_TEST_NEEDS_A_DISPLAY

}  // namespace gloam::test

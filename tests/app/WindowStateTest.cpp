// The file that keeps the window's size, place and fullscreen state across runs.
#include <gtest/gtest.h>

#include <fstream>

#include "app/WindowState.h"
#include "platform/PlatformTestUtil.h"

using namespace gloam;

namespace {
// Opening the stream truncates the file, so each call replaces the earlier text, and it is closed
// again before the caller loads it.
void writeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p) << text;
}
}  // namespace

TEST(WindowPlacementFile, ReadsBackWhatWasWrittenAndRefusesDamage) {
    test::TempDir dir;
    const auto file = dir / "window.json";
    EXPECT_FALSE(loadWindowPlacement(file)) << "no file yet: the default window";

    // The first placement has a negative y, which is a valid position, and the second has no
    // position at all; both must survive the round trip.
    for (const WindowPlacement& p :
         {WindowPlacement{1000, 600, 40, -20, true}, WindowPlacement{2560, 1440, {}, {}, false}}) {
        ASSERT_TRUE(saveWindowPlacement(file, p));
        EXPECT_EQ(loadWindowPlacement(file), p) << p.describe();
    }

    struct Bad {
        const char* name;
        const char* text;
    };
    // "huge" exceeds a 32-bit integer, so it must be refused and not wrapped into a plausible
    // width.
    const Bad bad[] = {
        {"not json", "width=800"},
        {"an array", "[800, 600]"},
        {"no size", R"({"fullscreen": true})"},
        {"tiny", R"({"width": 10, "height": 600})"},
        {"huge", R"({"width": 99999999999, "height": 600})"},
        {"text size", R"({"width": "800", "height": 600})"},
        {"odd flag", R"({"width": 800, "height": 600, "fullscreen": 1})"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        writeText(file, b.text);
        // Created anew in each round, so the count of 1 belongs to this load alone.
        test::ReportCapture reports;
        EXPECT_FALSE(loadWindowPlacement(file));
        EXPECT_EQ(reports.countContaining("window.json"), 1u) << "a warning names the file";
    }

    // Half a position is no position: the window is centred.
    writeText(file, R"({"width": 800, "height": 600, "x": 5})");
    // The lone x of 5 is dropped too, and a missing fullscreen flag reads as false.
    EXPECT_EQ(loadWindowPlacement(file), (WindowPlacement{800, 600, {}, {}, false}));
}

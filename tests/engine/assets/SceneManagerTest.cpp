/*
 * Drives scene changes against a temporary asset directory that holds a build list of two one-node
 * scenes, so looking up /InA or /InB tells which scene is live. Each test reads the build list
 * before it uses an index, then loads scene 0 at once as the starting point. Later loads go
 * through the deferred or background call and take hold only while frames are stepped, so the
 * checks sit on both sides of a step.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestWorld.h"
#include "engine/core/Log.h"

using namespace gloam;

namespace {
// Creates the parent folders first because an ofstream does not make them. The stream is a
// temporary, so the file is closed and complete when the statement ends.
void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

struct BuildFixture {
    test::TempDir dir;
    BuildFixture() {
        write(dir.path() / "build.json", R"({"scenes": [
            {"index": 0, "name": "Startup", "file": "scenes/a"},
            {"index": 1, "name": "The Graveyard", "file": "scenes/b"}]})");
        write(dir.path() / "scenes/a.json", R"({"nodes": [{"name": "InA"}]})");
        write(dir.path() / "scenes/b.json", R"({"nodes": [{"name": "InB"}]})");
    }
};
}  // namespace

TEST(SceneManager, LoadsByIndexAtTheNextFrameAndLogsTheActivation) {
    BuildFixture f;
    test::TestWorld tw(f.dir.path());
    tw->scenes().loadBuildList();
    std::vector<std::string> events;
    // Installed before the first load so that scene 0 is recorded too.
    EventLog::instance().setObserver([&](std::string_view c, std::string_view d) {
        events.push_back(std::string(c) + " " + std::string(d));
    });
    tw->scenes().loadSceneNow(0);
    EXPECT_NE(tw.find("/InA"), nullptr);
    tw->scenes().loadScene(1);
    EXPECT_NE(tw.find("/InA"), nullptr) << "a load takes effect at the start of the next frame";
    tw.step();
    EXPECT_EQ(tw.find("/InA"), nullptr);
    EXPECT_NE(tw.find("/InB"), nullptr);
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 1);
    EXPECT_EQ(tw->scenes().activeSceneName(), "The Graveyard");
    // The observer holds a reference to the local events vector, so it is cleared before that
    // vector goes away.
    EventLog::instance().setObserver(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"scene 0 Startup", "scene 1 The Graveyard"}));
}

TEST(SceneManager, BackgroundLoadIsHeldUntilAllowed) {
    BuildFixture f;
    test::TestWorld tw(f.dir.path());
    tw->scenes().loadBuildList();
    tw->scenes().loadSceneNow(0);
    auto op = tw->scenes().loadSceneAsync(1);
    op->allowSceneActivation = false;
    // Background work takes real time, so each frame is followed by a 1 ms sleep; the cap of 200
    // turns a stuck load into a failed check instead of a hang.
    for (int i = 0; i < 200 && op->progress() < 0.9f; ++i) {
        tw.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // With activation held back, progress rests at 0.9 and the old scene stays in place.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(tw.find("/InA"), nullptr);
    op->allowSceneActivation = true;
    tw.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(tw.find("/InB"), nullptr);
}

// A scene not built yet (a later level, chapter two) is asked for by a button or a level's end: the game
// logs which index is missing and the player stays on the scene they are on, for either way of loading.
TEST(SceneManager, AnIndexMissingFromTheBuildListIsLoggedAndTheSceneStays) {
    BuildFixture f;
    test::TestWorld tw(f.dir.path());
    tw->scenes().loadBuildList();
    tw->scenes().loadSceneNow(0);
    test::ReportCapture reports;
    tw->scenes().loadScene(13);
    auto op = tw->scenes().loadSceneAsync(14);
    tw.step(3);
    EXPECT_EQ(
        reports.countContaining("scene index 13 is not in the build list (assets/build.json); staying on "
                                "scene 0"),
        1u);
    EXPECT_EQ(reports.countContaining("scene index 14 is not in the build list"), 1u);
    // The operation for a missing index is still returned, but it does not report completion.
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(tw.find("/InA"), nullptr) << "the current scene stays intact";
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 0);
    tw->scenes().loadScene(1);
    tw.step();
    EXPECT_NE(tw.find("/InB"), nullptr) << "a later valid load still works";
    EXPECT_THROW(tw->scenes().loadSceneNow(13), LoadError) << "starting the program on it is still an error";
}

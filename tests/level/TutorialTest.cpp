// The tutorial level's stops through the real engine: which reached stop shows its video, the freeze while it
// shows, the real-time checks of a slow video, and the way out.
#include <gtest/gtest.h>

#include <ostream>

#include "LevelFixture.h"
#include "TestWorld.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "level/Tutorial.h"

using namespace gloam;

namespace {

// A clip that takes prepareTime of real time to prepare.
nlohmann::json clip(double prepareTime) {
    auto j = nlohmann::json::parse(R"({"version": 1, "size": [32, 18], "frameRate": 10, "length": 1.0,
        "shapes": [{"shape": "figure", "color": "#000000", "keys": [{"t": 0, "pos": [4, 1]}, {"t": 1, "pos": [12, 1]}]}]})");
    j["prepareTime"] = prepareTime;
    return j;
}

class TutorialTest : public ::testing::Test {
  protected:
    // Loads the tutorial scene with three clips, one for each stop. With the default 0.2 s a clip
    // is not ready at the first check but is at the next one, 0.5 s later, which is why the tests
    // run 0.6 s before they expect it to play.
    void load(double prepareTime = 0.2) {
        // Set before the scene loads, and different from the scene's first language, so that the
        // caption "Gehen" proves the lookup.
        preferences().setString(PrefKeys::Language, "German");
        for (int i = 0; i < 3; ++i) tw->assets().putJson("videos/t" + std::to_string(i), clip(prepareTime));
        tw->scenes().setBuildList({{2, "MainMenu", "scenes/mainmenu"}});
        tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "active": false, "children": [
              {"name": "Video", "components": [{"type": "RectTransform"}, {"type": "RawImage"},
                                               {"type": "VideoPlayer"}]},
              {"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "scene"}]}]},
            {"name": "End", "active": false}]},
          {"name": "Tut", "components": [{"type": "Tutorial", "panel": "/Canvas/Panel", "end": "/Canvas/End",
              "txt": "/Canvas/Panel/Caption:Text", "video": "/Canvas/Panel/Video:VideoPlayer",
              "videos": ["videos/t0", "videos/t1", "videos/t2"],
              "sentences": [
                {"sentence": {"English": "Walk", "German": "Gehen"}, "text": "/Canvas/Panel/Caption:Text"},
                {"sentence": {"English": "Jump", "German": "Springen"}, "text": "/Canvas/Panel/Caption:Text"},
                {"sentence": {"English": "Climb", "German": "Klettern"}, "text": "/Canvas/Panel/Caption:Text"}]}]}]})"),
                "Tutorial", 16);
        // Lets the components start before the tests call into them.
        tw.step();
        tut = tw.find("/Tut")->getComponent<Tutorial>();
        video = tw.find("/Canvas/Panel/Video")->getComponent<VideoPlayer>();
    }
    std::string caption() { return tw.find("/Canvas/Panel/Caption")->getComponent<Text>()->text; }
    bool panelShown() { return tw.find("/Canvas/Panel")->activeSelf(); }

    test::StoreSandbox sandbox;
    test::TestWorld tw;
    // Both pointers belong to the loaded scene and must not be used once another scene has
    // replaced it.
    Tutorial* tut = nullptr;
    VideoPlayer* video = nullptr;
};

struct OrderCase {
    const char* name;
    std::vector<int> reached;  // stops in the order the player reaches them
    std::vector<int> shown;    // the videos shown, in order
    // The expected end state. done starts at -1 and rises by one for each video shown; curtut is
    // the last stop that was passed without showing its video, the one a replay uses.
    int done, curtut;
};
// GoogleTest finds this by the argument's namespace, so it has to stay beside OrderCase. Without
// it a failing case is printed as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

// TutorialTest already derives from testing::Test, so only the parameter interface is added here.
class TutorialOrder : public TutorialTest, public ::testing::WithParamInterface<OrderCase> {};

// A stop shows its video if its number is above done. For stops 2, 1, 2: 2 > -1 shows and done
// becomes 0, 1 > 0 shows and done becomes 1, 2 > 1 shows again and done becomes 2. For 0, 1, 0, 1
// the first two show, then 0 and 1 are not above 1, so they only set curtut.
TEST_P(TutorialOrder, AStopShowsItsVideoWhenItsNumberIsAboveTheCountShownSoFar) {
    load();
    test::EventCapture log;
    EXPECT_EQ(tut->done, -1);
    for (int id : GetParam().reached) {
        tut->initiateTut(id);
        // An open panel means the stop showed its video. It has to be closed with ok() before the
        // next stop, while a passed stop leaves nothing to close.
        if (panelShown()) {
            EXPECT_EQ(tw->time().timeScale(), 0.0f);
            tw.run(0.6);
            EXPECT_TRUE(video->isPlaying());
            EXPECT_TRUE(video->isLooping);
            // The clip is chosen by the stop's number, not by how many videos were shown before
            // it.
            EXPECT_EQ(video->clip, tut->videos[static_cast<size_t>(id)]);
            tut->ok();
        }
    }
    std::vector<std::string> expected, seen;
    for (int id : GetParam().shown) expected.push_back("tutorial show " + std::to_string(id));
    // Other parts of the engine log too, so only events that start with "tutorial " are compared,
    // in order.
    for (const std::string& e : log.events)
        if (e.rfind("tutorial ", 0) == 0) seen.push_back(e);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(tut->done, GetParam().done);
    EXPECT_EQ(tut->curtut, GetParam().curtut);
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialOrder,
    ::testing::Values(OrderCase{"SameStopTwiceShowsOnce", {0, 0}, {0}, 0, 0},
                      OrderCase{"OutOfOrderComparesWithTheCount", {2, 1, 2}, {2, 1, 2}, 2, 0},
                      OrderCase{"PassedStopsOnlyMarkTheReplay", {0, 1, 0, 1}, {0, 1}, 1, 1}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(TutorialTest, ASlowVideoStartsAtTheFourthHalfSecondCheckWhileTheGameStaysFrozen) {
    load(1.2);
    tut->initiateTut(0);
    EXPECT_EQ(caption(), "Gehen");
    // Measured in real time, since game time stands still while the panel is open.
    const double started = tw->time().realtimeSinceStartup();
    auto* raw = tw.find("/Canvas/Panel/Video")->getComponent<RawImage>();
    double playingAt = -1;
    // The bound keeps a video that does not start from hanging the test: playingAt then stays -1
    // and fails the range check below.
    for (int i = 0; i < 180 && playingAt < 0; ++i) {
        tw.step();
        ASSERT_EQ(tw->time().timeScale(), 0.0f);
        if (video->isPlaying()) playingAt = tw->time().realtimeSinceStartup() - started;
    }
    // Checks at 0, 0.5 and 1.0 s find it still preparing (it needs 1.2 s); the one at 1.5 s plays it.
    EXPECT_GE(playingAt, 1.45);
    EXPECT_LE(playingAt, 1.55);
    EXPECT_EQ(raw->texture, video->texture());
    // Rules out that the two textures above are equal only because both are null.
    EXPECT_NE(raw->texture, nullptr);
}

TEST_F(TutorialTest, OkClosesAndUnfreezesReplayShowsTheLastPassedStopAndTheEndLeadsToTheMenu) {
    load();
    tut->initiateTut(0);
    tw.run(0.6);
    tut->ok();
    EXPECT_EQ(tw->time().timeScale(), 1.0f);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(caption(), "");
    EXPECT_FALSE(video->isPlaying());
    tut->initiateTut(0);  // passed again: only remembered
    EXPECT_FALSE(panelShown());
    // Replays the stop remembered in curtut. It opens and freezes like a first showing but leaves
    // done alone.
    tut->playVid();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(tw->time().timeScale(), 0.0f);
    EXPECT_EQ(tut->done, 0) << "a replay is not counted";
    tut->ok();
    tut->completeLevel();
    EXPECT_TRUE(tw.find("/Canvas/End")->activeSelf());
    tut->menu();
    // menu() only asks for the scene; the change happens in the next frame.
    tw.step();
    EXPECT_EQ(tw->scenes().activeSceneIndex(), 2);
}

}  // namespace

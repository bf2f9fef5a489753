/*
 * Plays timelines through a PlayableDirector and follows their activation, transform and signal
 * tracks over a counted number of frames. The fixture stores a timeline, loads a "Cutscene" node
 * that plays it and a "Hero" whose probe records the calls it receives. Targets are resolved and
 * argument types are checked during the load, so bad ones show up as a LoadError and not in a
 * later frame. Stopping also makes a call, which lets the probe's list show both the signals and
 * the end of playback.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.h"

using namespace gloam;
using gloam::test::AnimProbe;
using nlohmann::json;

namespace {

// Targets come in two forms: "./Cam" starts at the director's node and "/Hero" at the scene root,
// with ":AnimProbe" choosing a component. The signals are listed out of time order on purpose of
// the data's reader: 1.0 stands before 0.5, yet they must fire in order of time.
const json kCutscene = json::parse(R"({"duration": 1.5, "tracks": [
    {"type": "activation", "target": "./Cam", "clips": [[0.5, 1.0]], "postPlayback": "Inactive"},
    {"type": "transform", "target": "/Hero", "position": [[0, [0, 0, 0]], [1, [0, 0, 4]]]},
    {"type": "signal", "signals": [
        {"time": 1.0, "calls": [{"target": "/Hero:AnimProbe", "method": "hit", "arg": 3}]},
        {"time": 0.5, "calls": [{"target": "/Hero:AnimProbe", "method": "say", "arg": "go"},
                                {"target": "/Hero", "method": "setActive", "arg": true}]}]}]})");

// Fixture with the world and the Hero's probe. spawn sets the probe again on each call, so counts
// refer to the scene loaded last.
class TimelineTest : public ::testing::Test {
  protected:
    void SetUp() override { test::registerAnimProbes(); }

    // A "Cutscene" node with the director (extra fields merged in) and a child "Cam"; a "Hero" with a probe.
    PlayableDirector* spawn(const json& timeline, const json& directorExtra = json::object()) {
        tw->assets().putJson("timelines/test_cut", timeline);
        // The default "stopped" list pings the probe. directorExtra replaces such a list as a
        // whole, so an empty array turns the ping off.
        json director{{"type", "PlayableDirector"},
                      {"playableAsset", "timelines/test_cut"},
                      {"stopped", {{{"target", "/Hero:AnimProbe"}, {"method", "ping"}}}}};
        director.update(directorExtra);
        tw.load(json{{"version", 1},
                     {"nodes",
                      {{{"name", "Cutscene"}, {"components", {director}}, {"children", {{{"name", "Cam"}}}}},
                       {{"name", "Hero"}, {"components", {{{"type", "AnimProbe"}}}}}}}});
        probe = tw.find("/Hero")->getComponent<AnimProbe>();
        return tw.find("/Cutscene")->getComponent<PlayableDirector>();
    }
    test::TestWorld tw;
    AnimProbe* probe = nullptr;
};

}  // namespace

TEST_F(TimelineTest, SignalsCallOperationsOnceAtTheirTimeAndTracksPoseTheScene) {
    PlayableDirector* pd = spawn(kCutscene);
    Node* cam = tw.find("/Cutscene/Cam");
    Node* hero = tw.find("/Hero");
    EXPECT_TRUE(pd->isPlaying()) << "plays on awake";
    EXPECT_DOUBLE_EQ(pd->duration(), 1.5);
    // The transform covers 4 units in 1 s, so 0.3 s puts the Hero at 1.2. The Cam's clip has not
    // begun at that time.
    tw.step(15, 0.02);  // 0.3 s
    EXPECT_FALSE(cam->activeSelf()) << "outside its clip the activation target is off";
    EXPECT_NEAR(hero->localPosition().z, 1.2f, 1e-3f);
    EXPECT_TRUE(probe->calls.empty());
    tw.step(25, 0.02);  // 0.8 s
    EXPECT_TRUE(cam->activeSelf());
    ASSERT_EQ(probe->names(), std::vector<std::string>{"say(go)"});
    // With frames of 0.02 the signal due at 0.5 may arrive up to one frame late, which gives the
    // upper limit of 0.52.
    EXPECT_GE(probe->calls[0].clipTime, 0.5 - 1e-6);
    EXPECT_LT(probe->calls[0].clipTime, 0.52 + 1e-6);

    // This makes 1.8 s, beyond the duration of 1.5. The director stops and its time returns to 0,
    // but the Hero stays at its last key and is not posed again for time 0.
    tw.step(50, 0.02);  // past the end
    EXPECT_FALSE(pd->isPlaying());
    EXPECT_EQ(pd->time(), 0.0);
    EXPECT_FALSE(cam->activeSelf()) << "post-playback Inactive";
    EXPECT_NEAR(hero->localPosition().z, 4.0f, 1e-3f);
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"say(go)", "hit(3)", "ping"}))
        << "ping: the stopped event";
}

TEST_F(TimelineTest, WrapModesHoldTheEndOrLoopWithSignalsOncePerPass) {
    const json looped = json::parse(R"({"duration": 1, "tracks": [{"type": "signal", "signals": [
        {"time": 0, "calls": [{"target": "/Hero:AnimProbe", "method": "ping"}]},
        {"time": 0.2, "calls": [{"target": "/Hero:AnimProbe", "method": "hit", "arg": 1}]}]}]})");
    for (double dt : {0.02, 0.3}) {
        SCOPED_TRACE("frame delta " + std::to_string(dt));
        // The stopped list is emptied because "ping" counts the signal at time 0 here, and a ping
        // on stopping would blur that count.
        PlayableDirector* pd = spawn(looped, {{"wrapMode", "Loop"}, {"stopped", json::array()}});
        // Adding 0.5 rounds to the nearest frame count: 175 frames of 0.02 or 12 of 0.3. Both end
        // inside the fourth pass and beyond 3.2, where its second signal is due.
        tw.step(static_cast<int>(3.5 / dt + 0.5), dt);  // 3.5 s or 3.6 s
        EXPECT_TRUE(pd->isPlaying());
        EXPECT_EQ(probe->count("hit(1)"), 4) << "passes 0..3 reach 0.2";
        EXPECT_EQ(probe->count("ping"), 4);
    }

    PlayableDirector* held = spawn(looped, {{"wrapMode", "Hold"}, {"stopped", json::array()}});
    // Runs for 2 s on a timeline of 1 s. Hold pins the time at the end and still counts as
    // playing, without firing the signals again.
    tw.step(100, 0.02);
    EXPECT_TRUE(held->isPlaying());
    EXPECT_DOUBLE_EQ(held->time(), 1.0);
    EXPECT_EQ(probe->count("hit(1)"), 1);
}

TEST_F(TimelineTest, EnablingTheDirectorPlaysItAndDisablingStopsIt) {
    PlayableDirector* pd = spawn(kCutscene, {{"enabled", false}});
    tw.step(30, 0.02);
    EXPECT_FALSE(pd->isPlaying());
    EXPECT_TRUE(probe->calls.empty());

    pd->setEnabled(true);
    EXPECT_TRUE(pd->isPlaying());
    // Reaches 0.6 s, past the signal at 0.5 and short of the one at 1.0.
    tw.step(30, 0.02);
    EXPECT_EQ(probe->names(), std::vector<std::string>{"say(go)"}) << "timed from the enabling, not the load";

    tw->time().setTimeScale(0);
    tw.step(30, 0.02);
    EXPECT_NEAR(pd->time(), 0.6, 1e-5) << "game-time directors stand still while paused";
    tw->time().setTimeScale(1);

    // Disabling counts as a stop, so the stopped list runs and adds the ping.
    pd->setEnabled(false);
    EXPECT_FALSE(pd->isPlaying());
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"say(go)", "ping"}));
    // Starts again at 0 instead of going on from 0.6, which is why the signal at 0.5 fires a
    // second time.
    pd->setEnabled(true);
    tw.step(30, 0.02);
    EXPECT_EQ(probe->count("say(go)"), 2) << "played again from the start";
}

TEST_F(TimelineTest, BadTargetsAndCallsStopTheSceneLoad) {
    struct Case {
        const char* timeline;
        const char* message;
    };
    // Some entries name something that does not exist, others contradict themselves: a clip from 2
    // to 1, or a signal at 2 in a timeline of 1 s that playback would never reach.
    const Case cases[] = {
        {R"({"tracks": [{"type": "activation", "target": "./Camera", "clips": [[0, 1]]}]})",
         "no node \"Camera\""},
        {R"({"tracks": [{"type": "signal", "signals": [{"time": 0,
            "calls": [{"target": "/Hero:AnimProbe", "method": "explode"}]}]}]})",
         "no operation \"explode\""},
        {R"({"tracks": [{"type": "signal", "signals": [{"time": 0,
            "calls": [{"target": "/Hero:AnimProbe", "method": "hit", "arg": "three"}]}]}]})",
         "takes an int"},
        {R"({"tracks": [{"type": "wobble"}]})", "unknown track type \"wobble\""},
        {R"({"tracks": [{"type": "activation", "target": "./Cam", "clips": [[2, 1]]}]})",
         "ends before it starts"},
        {R"({"duration": 1, "tracks": [{"type": "signal", "signals": [{"time": 2, "calls": []}]}]})",
         "never fires"},
        {R"({"tracks": [{"type": "transform", "target": "Hero", "position": [[0, [0, 0, 0]]]}]})",
         "must start with / or ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeline);
        try {
            // spawn throws while loading, before it looks up the new probe. The same world serves
            // the next case.
            spawn(json::parse(c.timeline));
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("PlayableDirector.playableAsset"), std::string::npos)
                << e.what();
        }
    }
}

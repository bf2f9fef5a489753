// AudioSource timing on the silent mixer: what game code reads through isPlaying headless.
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentMixer.h"

namespace gloam {
namespace {

// A mono clip of constant level at 44100 Hz. Rounding matters because the product can land just
// below a whole number, and plain truncation would then lose a sample.
std::shared_ptr<AudioClip> clipOf(double seconds, const std::string& name = "test/beep") {
    return AudioClip::fromSamples(
        name, 1, std::vector<float>(static_cast<size_t>(std::lround(seconds * 44100)), 0.1f));
}

// Gives each test a fresh world with one source, and holds the silent mixer so that voices and
// volumes can be read directly. Time moves only when a test steps the world.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The master volume is static and outlives a test, so it is reset both before and after
        // each one.
        AudioListener::setVolume(1);
        node = tw->createNode("Speaker");
        src = node->addComponent<AudioSource>();
        audio = tw->system<AudioSystem>();
        ASSERT_NE(audio, nullptr);
        mixer = dynamic_cast<SilentMixer*>(&audio->backend());
        ASSERT_NE(mixer, nullptr) << "headless worlds must use the silent mixer";
    }
    void TearDown() override { AudioListener::setVolume(1); }

    // Frames stepped until the source stops playing (capped).
    int framesUntilSilent(double dt = 1.0 / 60) {
        // The state is checked before each step, so a source that is already silent gives 0 and
        // the frame that ends the clip is counted. The cap keeps a looping source from hanging the
        // test.
        int n = 0;
        while (src->isPlaying() && n < 100000) {
            tw.step(1, dt);
            ++n;
        }
        return n;
    }

    test::TestWorld tw;
    // Plain pointers that the fixture fills in SetUp and never deletes.
    Node* node = nullptr;
    AudioSource* src = nullptr;
    AudioSystem* audio = nullptr;
    SilentMixer* mixer = nullptr;
};

TEST_F(AudioSourceTest, ANonLoopingClipPlaysForExactlyItsLength) {
    struct Case {
        double length, dt;
        int frames;  // first frame count whose elapsed real time reaches the length
    } cases[] = {
        {0.5, 1.0 / 60, 30}, {0.51, 1.0 / 60, 31}, {0.25, 1.0 / 30, 8}, {1.0, 0.1, 10}, {0.01, 1.0 / 60, 1}};
    // The frame count is the length divided by dt, rounded up: 0.51 s at 60 fps is 30.6, so 31,
    // and 0.25 s at 30 fps is 7.5, so 8. Ten additions of 0.1 in doubles land just under 1.0, yet
    // that case must still end on frame 10.
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + " dt " + std::to_string(c.dt));
        src->clip = clipOf(c.length);
        src->play();
        EXPECT_TRUE(src->isPlaying());
        EXPECT_EQ(framesUntilSilent(c.dt), c.frames);
        tw.step();
        EXPECT_EQ(mixer->voiceCount(), 0) << "a finished clip gives its voice back";
    }
}

TEST_F(AudioSourceTest, AudioKeepsRealTimeWhileTheGameIsPaused) {
    // A time scale of zero stops game time, but the clip still takes its 30 frames.
    tw->time().setTimeScale(0);
    src->clip = clipOf(0.5);
    src->play();
    EXPECT_EQ(framesUntilSilent(), 30);
}

TEST_F(AudioSourceTest, ALoopStaysPlayingAndItsTimeWraps) {
    src->clip = clipOf(0.5);
    src->loop = true;
    src->play();
    // 5.25 s is ten full passes of 0.5 s plus 0.25 s into the next.
    tw.run(5.25);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25, 1e-6);
    // Turning loop off lets the current pass finish.
    src->loop = false;
    tw.step();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(framesUntilSilent(), 14);  // 0.25 + 1/60 played; 0.2333 s to go
}

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
    src->playOneShot(clipOf(0.3, "test/short"));
    tw.step(6);
    src->playOneShot(clipOf(0.5, "test/long"), 0.5f);
    tw.step();
    EXPECT_EQ(mixer->voiceCount(), 2);
    // The short clip ends at frame 18 and the long one at 6 + 30 = 36. Seven frames have passed,
    // so 29 remain.
    EXPECT_EQ(framesUntilSilent(), 29);  // the long one started 6 frames later and runs 30
    tw.step();
    EXPECT_EQ(mixer->voiceCount(), 0);
    // The play log keeps start order, so index 1 is the long clip.
    ASSERT_EQ(audio->played().size(), 2u);
    EXPECT_EQ(audio->played()[1].clip, "test/long");
    EXPECT_EQ(audio->played()[1].source, "/Speaker");
    EXPECT_FLOAT_EQ(audio->played()[1].volume, 0.5f);
    EXPECT_TRUE(audio->played()[1].oneShot);
}

TEST_F(AudioSourceTest, StopEndsTheClipAndEveryOneShot) {
    src->clip = clipOf(2);
    src->loop = true;
    src->play();
    src->playOneShot(clipOf(2));
    tw.step();
    // No step follows: both voices must be gone as soon as stop returns.
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0);
    EXPECT_EQ(mixer->voiceCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePlayHead) {
    src->clip = clipOf(0.5);
    src->play();
    tw.step(12);
    src->pause();
    EXPECT_FALSE(src->isPlaying());
    tw.step(100);
    // 12 frames at 60 fps are 0.2 s, and the 100 paused frames add nothing.
    EXPECT_NEAR(src->time(), 0.2, 1e-9);
    // A paused clip keeps its voice at volume zero, so it can resume with the 18 frames left of
    // 30.
    EXPECT_EQ(mixer->audibleVolumes(), std::vector<float>{0.0f});
    src->unPause();
    EXPECT_EQ(framesUntilSilent(), 18);
}

TEST_F(AudioSourceTest, PlayRestartsAndAClipChangeStopsTheOldClip) {
    src->clip = clipOf(0.5);
    src->play();
    tw.step(20);
    src->play();  // from the start again
    // Continuing from frame 20 would leave only 10 frames; the full 30 prove the restart.
    EXPECT_EQ(framesUntilSilent(), 30);

    src->play();
    tw.step(5);
    src->clip = clipOf(3);
    // The new clip is noticed during a frame update, and assigning it does not start it.
    tw.step();
    EXPECT_FALSE(src->isPlaying()) << "replacing the clip stops the one that was playing";
}

TEST_F(AudioSourceTest, PitchChangesTheDuration) {
    src->clip = clipOf(1.0);
    src->pitch = 2;
    src->play();
    // At double pitch 1 s of samples passes in 0.5 s, which is 30 frames.
    EXPECT_EQ(framesUntilSilent(), 30);
    src->pitch = 0.5f;
    src->play();
    tw.step(30);
    EXPECT_NEAR(src->time(), 0.25, 1e-9);
    // A change mid-way keeps the play head; it applies from the frame update that notices it.
    src->pitch = 1;
    tw.step();
    // This first frame still advances at the old pitch, adding 0.5 / 60; the six after it run at
    // pitch 1 and add 0.1.
    EXPECT_NEAR(src->time(), 0.25 + 0.5 / 60, 1e-9);
    tw.step(6);
    EXPECT_NEAR(src->time(), 0.25 + 0.5 / 60 + 0.1, 1e-9);
}

TEST_F(AudioSourceTest, SetTimeSeeksOrSetsTheNextStart) {
    src->clip = clipOf(1.0);
    // Set while stopped, the position waits for the next play, which leaves 0.25 s, or 15 frames.
    src->setTime(0.75);
    src->play();
    EXPECT_NEAR(src->time(), 0.75, 1e-9);
    EXPECT_EQ(framesUntilSilent(), 15);
}

TEST_F(AudioSourceTest, AnInactiveSourceNeitherPlaysNorKeepsVoices) {
    src->clip = clipOf(2);
    src->loop = true;
    src->play();
    tw.step();
    node->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(mixer->voiceCount(), 0);
    // Both ways of starting a sound are ignored while the node is inactive, and no source stays
    // registered.
    src->play();
    src->playOneShot(clipOf(1));
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio->sourceCount(), 0u);
    // Reactivation does not resume the loop that was cut off.
    node->setActive(true);
    EXPECT_FALSE(src->isPlaying()) << "playOnAwake is off by default";
}

TEST_F(AudioSourceTest, MasterVolumeReachesTheMixerButKeepsTiming) {
    src->clip = clipOf(1);
    src->volume = 0.8f;
    src->play();
    tw.step();
    EXPECT_FLOAT_EQ(mixer->audibleVolumes().at(0), 0.8f);

    AudioListener::setVolume(0);  // the "sound" setting off
    // The mixer picks up a changed master volume on the next frame. Muting only scales the output,
    // so the clip keeps playing.
    tw.step();
    EXPECT_FLOAT_EQ(mixer->audibleVolumes().at(0), 0.0f);
    EXPECT_TRUE(src->isPlaying());
    src->playOneShot(clipOf(0.1));
    // A one-shot started while muted is still logged, with the master volume of that moment.
    EXPECT_FLOAT_EQ(audio->played().back().master, 0.0f);

    AudioListener::setVolume(1);
    src->volume = 0.25f;  // a fade writes the field every frame
    tw.step();
    EXPECT_FLOAT_EQ(mixer->audibleVolumes().at(0), 0.25f);

    // Values above 1 are clamped, and NaN also leaves the volume at 1.
    AudioListener::setVolume(7);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(std::nanf(""));
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST(AudioSceneTest, ASourceFromSceneDataPlaysOnAwake) {
    test::TestWorld tw;
    // Registers the recipe in memory before the scene is loaded, since the scene refers to the
    // clip by this name.
    tw->assets().putJson("sounds/testhum", nlohmann::json::parse(R"({
        "layers": [{"wave": "sine", "freq": 220, "duration": 0.5}]})"));
    tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [{"name": "Hum", "components": [
        {"type": "AudioSource", "clip": "sounds/testhum", "loop": true, "playOnAwake": true, "volume": 0.5}]}]})"));
    auto* src = tw.find("/Hum")->getComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->isPlaying());
    tw.run(2);
    EXPECT_TRUE(src->isPlaying());
    // The loop wraps several times in 2 s, but passes of a loop do not count as new plays.
    EXPECT_EQ(tw->system<AudioSystem>()->playCount("sounds/testhum"), 1);
}

TEST(AudioSceneTest, AMissingClipInSceneDataIsALoadError) {
    test::TestWorld tw;
    try {
        tw.load(nlohmann::json::parse(R"({"version": 1, "nodes": [{"name": "Hum", "components": [
            {"type": "AudioSource", "clip": "sounds/no_such_sound"}]}]})"));
        FAIL() << "expected a LoadError";
    } catch (const LoadError& e) {
        // The error must name the clip so that the bad scene entry can be found.
        EXPECT_NE(std::string(e.what()).find("no_such_sound"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace gloam

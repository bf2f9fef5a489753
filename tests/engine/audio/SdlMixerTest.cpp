// The real back end, on SDL's dummy audio driver (CTest sets SDL_AUDIODRIVER=dummy; so does this test), and
// the fall-back to the silent mixer when no device opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SdlMixer.h"
#include "engine/audio/SilentMixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace gloam {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

std::shared_ptr<AudioClip> tone(double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * static_cast<float>((i / 50) % 2 ? 1 : -1);
    return AudioClip::fromSamples("test/tone", 1, std::move(s));
}

TEST(SdlMixerTest, VoicesGetChannelsOfTheirOwnAndGiveThemBack) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string why;
    auto mixer = SdlMixer::open(why);
    if (!mixer) GTEST_SKIP() << "the dummy audio driver did not open: " << why;
    std::string second;
    EXPECT_EQ(SdlMixer::open(second), nullptr) << "only one mixer at a time";

    auto clip = tone(1.0);
    std::vector<int> handles;
    for (int i = 0; i < 40; ++i)
        handles.push_back(mixer->start(clip, 0, false, 0.5f, 1.0f));  // beyond the first 32
    for (int h : handles) EXPECT_GE(h, 0);
    EXPECT_EQ(mixer->channelsInUse(), 40);
    EXPECT_GE(mixer->start(clip, 0.5, true, 1, 1.5f), 0) << "part-way into a loop, at another pitch";
    for (int h : handles) mixer->stop(h);
    EXPECT_EQ(mixer->channelsInUse(), 1);

    AudioClip fake;
    fake.name = "test/fake.ogg";
    fake.encoded = {'O', 'g', 'g', 'S', 0, 0};
    fake.length = 1;
    auto fakePtr = std::make_shared<AudioClip>(fake);
    DiagnosticHandler old = setDiagnosticHandler([](Severity, std::string_view) {});
    EXPECT_EQ(mixer->start(fakePtr, 0, false, 1, 1), -1) << "an undecodable clip stays silent, no crash";
    setDiagnosticHandler(old);
}

TEST(SdlMixerTest, AStereoClipPlaysFromItsOwnSamplesUntilItGoes) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string why;
    auto mixer = SdlMixer::open(why);
    if (!mixer) GTEST_SKIP() << why;
    std::vector<float> s(2 * 44100 / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = i % 2 ? 0.25f : -0.5f;
    auto music = AudioClip::fromSamples("test/music", 2, std::move(s));
    // At the device's rate and pitch 1 the chunk reads the clip's samples; part-way in and pitched it does
    // not.
    const int whole = mixer->start(music, 0, true, 1, 1);
    const int later = mixer->start(music, 0.25, false, 1, 1);
    const int pitched = mixer->start(music, 0, false, 1, 0.5f);
    for (int h : {whole, later, pitched}) EXPECT_GE(h, 0);
    SDL_Delay(30);  // the device reads them for a few buffers
    for (int h : {whole, later, pitched}) mixer->stop(h);
    music.reset();
    // The purge drops the chunks of a clip that is gone; the next clip may take its address.
    for (int i = 0; i < 300; ++i) mixer->frameDone();
    EXPECT_GE(mixer->start(tone(0.1), 0, false, 1, 1), 0);
}

TEST(SdlMixerTest, TimingIsTheSameAsOnTheSilentMixer) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string why;
    auto mixer = SdlMixer::open(why);
    if (!mixer) GTEST_SKIP() << why;
    World world;
    world.addSystem<AudioSystem>(std::move(mixer));
    auto* src = world.createNode("Speaker")->addComponent<AudioSource>();
    src->clip = tone(0.5);
    src->play();
    src->playOneShot(tone(0.25));
    int frames = 0;
    while (src->isPlaying() && frames < 1000) {
        world.frame(1.0 / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
}

TEST(SdlMixerTest, NoDeviceFallsBackToTheSilentMixer) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::string said;
    DiagnosticHandler old = setDiagnosticHandler([&](Severity, std::string_view m) { said += m; });
    World world;
    installAudio(world, false);
    setDiagnosticHandler(old);
    ASSERT_NE(world.system<AudioSystem>(), nullptr);
    EXPECT_NE(dynamic_cast<SilentMixer*>(&world.system<AudioSystem>()->backend()), nullptr);
    EXPECT_NE(said.find("sound is off"), std::string::npos) << said;
}

}  // namespace
}  // namespace gloam

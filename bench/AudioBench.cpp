// The silent mixer's cost for a level's worth of sound: 100 audio sources, 40 of them looping and the rest
// firing one-shots (about two new ones a frame, as footsteps, clicks and groans do). Goal: under 0.1 ms a
// frame added by audio. Compare BM_LevelFrameWithAudio with BM_LevelFrameWithoutAudio (the same nodes, no
// audio), or read BM_AudioFrameUpdate, which times the audio system's own step alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentMixer.h"
#include "engine/core/World.h"

namespace gloam {
namespace {

constexpr int kSources = 100;
constexpr int kLooping = 40;

std::shared_ptr<AudioClip> clipOf(double seconds, const char* name) {
    return AudioClip::fromSamples(name, 1, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.1f));
}

// Plays one-shots on its own source at a fixed rhythm, as a game component would.
class Stepper : public Component {
  public:
    std::shared_ptr<AudioClip> step;
    int every = 30, phase = 0;
    void update() override {
        if (++phase % every == 0) node().getComponent<AudioSource>()->playOneShot(step, 0.8f);
    }
};

class Idle : public Component {
  public:
    int phase = 0;
    void update() override { ++phase; }
};

struct AudioLevel {
    explicit AudioLevel(bool withAudio) {
        if (withAudio) world.addSystem<AudioSystem>(std::make_unique<SilentMixer>());
        auto music = clipOf(2.0, "bench/loop");
        auto step = clipOf(0.3, "bench/step");
        for (int i = 0; i < kSources; ++i) {
            Node* n = world.createNode("Source" + std::to_string(i));
            if (!withAudio) {
                n->addComponent<Idle>();
                continue;
            }
            auto* s = n->addComponent<AudioSource>();
            if (i < kLooping) {
                s->clip = music;
                s->loop = true;
                s->volume = 0.5f;
                s->play();
            } else {
                auto* st = n->addComponent<Stepper>();
                st->step = step;
                st->phase = i;  // spread the one-shots over the frames
            }
        }
        for (int i = 0; i < 120; ++i) world.frame(1.0 / 60);  // reach a steady number of voices
    }
    World world;
};

void BM_LevelFrameWithAudio(benchmark::State& state) {
    AudioLevel level(true);
    for (auto _ : state) level.world.frame(1.0 / 60);
    state.counters["playing"] = static_cast<double>(level.world.system<AudioSystem>()->playingCount());
}
BENCHMARK(BM_LevelFrameWithAudio)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWithoutAudio(benchmark::State& state) {
    AudioLevel level(false);
    for (auto _ : state) level.world.frame(1.0 / 60);
}
BENCHMARK(BM_LevelFrameWithoutAudio)->Unit(benchmark::kMicrosecond);

void BM_AudioFrameUpdate(benchmark::State& state) {
    AudioLevel level(true);
    AudioSystem* audio = level.world.system<AudioSystem>();
    for (auto _ : state) audio->frameUpdate(level.world, 1.0f / 60);
}
BENCHMARK(BM_AudioFrameUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gloam

// Levels played by their recorded playthroughs (tests/scenes/levelN_complete.txt): one benchmark iteration is
// one frame of the whole game, the replay restarting when it ends. Goals: 0.1 ms a frame simulated without
// drawing, 240 frames per second drawn into the 1280x720 software surface; the crypt's boss fight (from the
// boss's waking to the cannon shot: its slams and dust, the beam and its kill ray, the spikes, the cannon's
// effects) 50 us a frame simulated and 400 frames per second drawn; The Graveyard and The Mill whole, 20,000
// frames per second simulated and 400 drawn; the spire's third stage (every particle system on) 20,000 frames
// per second simulated and 400 drawn.
//   gloam_bench --benchmark_filter=Level
// Each playthrough enters the main menu first, as a player does: it makes the data the level reads (the
// on-screen control layouts, the gamepad binding) and clears the checkpoint of the playthrough before.
#include <benchmark/benchmark.h>

#include "BenchData.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/EngineSetup.h"
#include "app/GameSettings.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace gloam {
namespace {

using bench::enterMainMenu;
using bench::kFrame;
using bench::useDataFolder;
// A stretch of a level's playthrough: frames [from, to) of the replay are timed, the ones before run untimed.
struct Stretch {
    int level;
    const char* replay;
    int from = 0;
    int to = 1 << 30;
};
constexpr Stretch kHollow{6, "level1_complete.txt"};
constexpr Stretch kCryptFight{9, "level4_complete.txt", 870, 1735};
constexpr Stretch kGraveyard{7, "level2_complete.txt"};
constexpr Stretch kMill{8, "level3_complete.txt"};
// From the witch's change to stage 3 to her death: every fire bowl's flame, smoke and glow, the glow frame, her
// orb, the returned orb and the explosion.
constexpr Stretch kSpireStage3{10, "level5_complete.txt", 2746, 3298};

struct LevelRun {
    LevelRun(bool draw, const Stretch& s) {
        bench::useDataFolder();
        const GameSettings game = GameSettings::load(Assets::defaultRoot());
        enterMainMenu(game);
        world = bench::gameWorld(game, draw);
        world->input().addBackend(std::make_unique<ScriptedInput>(
            ScriptedInput::fromFile(std::string(GLOAM_SOURCE_DIR "/tests/scenes/") + s.replay)));
        world->scenes().loadSceneNow(s.level);
        for (; frame < s.from && !world->quitRequested(); ++frame) world->frame(kFrame);
    }
    std::unique_ptr<World> world;
    int frame = 0;
};

void playLevel(benchmark::State& state, bool draw, const Stretch& stretch = kHollow) {
    auto run = std::make_unique<LevelRun>(draw, stretch);
    int64_t frames = 0;
    for (auto _ : state) {
        run->world->frame(kFrame);
        ++frames;
        if (++run->frame >= stretch.to || run->world->quitRequested()) {
            state.PauseTiming();
            run = std::make_unique<LevelRun>(draw, stretch);
            state.ResumeTiming();
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_Level1FrameNoDraw(benchmark::State& state) {
    playLevel(state, false);
}
BENCHMARK(BM_Level1FrameNoDraw)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Level1FrameDrawn(benchmark::State& state) {
    playLevel(state, true);
}
BENCHMARK(BM_Level1FrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_Level2FrameNoDraw(benchmark::State& state) {
    playLevel(state, false, kGraveyard);
}
BENCHMARK(BM_Level2FrameNoDraw)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Level2FrameDrawn(benchmark::State& state) {
    playLevel(state, true, kGraveyard);
}
BENCHMARK(BM_Level2FrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_Level3FrameNoDraw(benchmark::State& state) {
    playLevel(state, false, kMill);
}
BENCHMARK(BM_Level3FrameNoDraw)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Level3FrameDrawn(benchmark::State& state) {
    playLevel(state, true, kMill);
}
BENCHMARK(BM_Level3FrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_Level4BossFightNoDraw(benchmark::State& state) {
    playLevel(state, false, kCryptFight);
}
BENCHMARK(BM_Level4BossFightNoDraw)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Level4BossFightDrawn(benchmark::State& state) {
    playLevel(state, true, kCryptFight);
}
BENCHMARK(BM_Level4BossFightDrawn)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_Level5Stage3NoDraw(benchmark::State& state) {
    playLevel(state, false, kSpireStage3);
}
BENCHMARK(BM_Level5Stage3NoDraw)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Level5Stage3Drawn(benchmark::State& state) {
    playLevel(state, true, kSpireStage3);
}
BENCHMARK(BM_Level5Stage3Drawn)->Unit(benchmark::kMillisecond)->MinTime(10.0);

}  // namespace
}  // namespace gloam

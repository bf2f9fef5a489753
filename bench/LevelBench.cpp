// Level 1, The Hollow, played by its recorded playthrough (tests/scenes/level1_complete.txt): one benchmark
// iteration is one frame of the whole game, the replay restarting when it ends. Goals: 0.1 ms a frame
// simulated without drawing, 240 frames per second drawn into the 1280x720 software surface.
//   gloam_bench --benchmark_filter=Level1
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
constexpr int kLevel = 6;

struct LevelRun {
    explicit LevelRun(bool draw) {
        bench::useDataFolder();
        const GameSettings game = GameSettings::load(Assets::defaultRoot());
        enterMainMenu(game);
        world = bench::gameWorld(game, draw);
        world->input().addBackend(std::make_unique<ScriptedInput>(
            ScriptedInput::fromFile(GLOAM_SOURCE_DIR "/tests/scenes/level1_complete.txt")));
        world->scenes().loadSceneNow(kLevel);
    }
    std::unique_ptr<World> world;
};

void playLevel(benchmark::State& state, bool draw) {
    auto run = std::make_unique<LevelRun>(draw);
    int64_t frames = 0;
    for (auto _ : state) {
        run->world->frame(kFrame);
        ++frames;
        if (run->world->quitRequested()) {
            state.PauseTiming();
            run = std::make_unique<LevelRun>(draw);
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

}  // namespace
}  // namespace gloam

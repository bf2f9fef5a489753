// The levels played by their recorded playthroughs (tests/scenes/levelN_complete.txt): one benchmark
// iteration is one frame of the whole game, the replay restarting when it ends. Goals: level 1 0.1 ms a frame
// simulated without drawing and 240 frames per second drawn into the 1280x720 software surface; levels 2 and
// 3 (The Graveyard, The Mill) 20,000 frames per second simulated and 400 drawn.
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
// A level's build index and its recorded playthrough.
struct Level {
    int scene;
    const char* replay;
};
constexpr Level kLevel1{6, GLOAM_SOURCE_DIR "/tests/scenes/level1_complete.txt"};
constexpr Level kLevel2{7, GLOAM_SOURCE_DIR "/tests/scenes/level2_complete.txt"};
constexpr Level kLevel3{8, GLOAM_SOURCE_DIR "/tests/scenes/level3_complete.txt"};

struct LevelRun {
    LevelRun(const Level& level, bool draw) {
        bench::useDataFolder();
        const GameSettings game = GameSettings::load(Assets::defaultRoot());
        enterMainMenu(game);
        world = std::make_unique<World>(Assets::defaultRoot());
        game.apply(*world);
        installEngineSystems(*world, EngineOptions{.headless = true, .draw = draw});
        world->input().addBackend(std::make_unique<ScriptedInput>(ScriptedInput::fromFile(level.replay)));
        world->scenes().loadBuildList();
        world->scenes().loadSceneNow(level.scene);
    }
    std::unique_ptr<World> world;
};

void playLevel(benchmark::State& state, const Level& level, bool draw) {
    auto run = std::make_unique<LevelRun>(level, draw);
    int64_t frames = 0;
    for (auto _ : state) {
        run->world->frame(kFrame);
        ++frames;
        if (run->world->quitRequested()) {
            state.PauseTiming();
            run = std::make_unique<LevelRun>(level, draw);
            state.ResumeTiming();
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_Level1FrameNoDraw(benchmark::State& state) {
    playLevel(state, kLevel1, false);
}
BENCHMARK(BM_Level1FrameNoDraw)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Level1FrameDrawn(benchmark::State& state) {
    playLevel(state, kLevel1, true);
}
BENCHMARK(BM_Level1FrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_Level2FrameNoDraw(benchmark::State& state) {
    playLevel(state, kLevel2, false);
}
BENCHMARK(BM_Level2FrameNoDraw)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Level2FrameDrawn(benchmark::State& state) {
    playLevel(state, kLevel2, true);
}
BENCHMARK(BM_Level2FrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(10.0);

void BM_Level3FrameNoDraw(benchmark::State& state) {
    playLevel(state, kLevel3, false);
}
BENCHMARK(BM_Level3FrameNoDraw)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_Level3FrameDrawn(benchmark::State& state) {
    playLevel(state, kLevel3, true);
}
BENCHMARK(BM_Level3FrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(10.0);

}  // namespace
}  // namespace gloam

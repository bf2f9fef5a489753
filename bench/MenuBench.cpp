// The main menu (scene 2): from the start of its load to its first drawn frame (goal: under 50 ms), and one
// frame of it drawn at 1280x720 with its scenery drifting (goal: 400 frames per second or more).
//   gloam_bench --benchmark_filter=MainMenu
// The menu tutorial counts as seen, so the menu stays open instead of moving on to the settings.
#include <benchmark/benchmark.h>

#include "BenchData.h"

#include <memory>

#include "data/SaveKeys.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"

namespace gloam {
namespace {

using bench::kFrame;
using bench::kMainMenu;

std::unique_ptr<World> menuWorld() {
    bench::useDataFolder();
    saveStore().save(SaveKeys::Tut, false);
    static const GameSettings game = GameSettings::load(Assets::defaultRoot());
    return bench::gameWorld(game, true);
}

void BM_MainMenuLoadToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = menuWorld();
        state.ResumeTiming();
        world->scenes().loadSceneNow(kMainMenu);
        world->frame(kFrame);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainMenuLoadToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_MainMenuFrameDrawn(benchmark::State& state) {
    auto world = menuWorld();
    world->scenes().loadSceneNow(kMainMenu);
    for (int i = 0; i < 120; ++i) world->frame(kFrame);  // past the fade and the first fetch
    int64_t frames = 0;
    for (auto _ : state) {
        world->frame(kFrame);
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MainMenuFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
}  // namespace gloam

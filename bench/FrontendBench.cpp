// Front-end scenes from load to their first drawn frame (1280x720, headless software surface). Goal: under
// 50 ms each.
//   gloam_bench --benchmark_filter=SceneToFirstFrame
// Cold: a fresh world, so every picture and font of the scene is made anew, as on the first visit of a run.
// Warm: the world of the previous visit, with what it cached, as on every later visit.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchData.h"
#include "data/SceneIndex.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"

namespace gloam {
namespace {

using bench::kFrame;
using bench::useDataFolder;

std::unique_ptr<World> makeWorld(const GameSettings& game) {
    return bench::gameWorld(game, true);
}

void sceneToFirstFrame(benchmark::State& state, int index, bool cold) {
    useDataFolder();
    const GameSettings game = GameSettings::load(Assets::defaultRoot());
    auto world = makeWorld(game);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            world = makeWorld(game);
            state.ResumeTiming();
        }
        world->scenes().loadSceneNow(index);
        world->frame(kFrame);
    }
}

void BM_SceneToFirstFrameLevelSelectCold(benchmark::State& state) {
    sceneToFirstFrame(state, SceneIndex::LevelSelect, true);
}
BENCHMARK(BM_SceneToFirstFrameLevelSelectCold)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SceneToFirstFrameLevelSelectWarm(benchmark::State& state) {
    sceneToFirstFrame(state, SceneIndex::LevelSelect, false);
}
BENCHMARK(BM_SceneToFirstFrameLevelSelectWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace gloam

// The planet (scene 12), the chapter's ending, drawn into the 1280x720 software surface: one benchmark
// iteration is one frame of the cutscene, which starts again once its end panel has shown for a while, so the
// figure covers the swing, the flight, the nova and the shattered planet alike. Goal: 400 frames per second.
//   gloam_bench --benchmark_filter=Planet
#include <benchmark/benchmark.h>

#include <memory>

#include "app/EngineSetup.h"
#include "app/GameSettings.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"

namespace gloam {
namespace {

constexpr double kPlanetFrame = 1.0 / 60.0;
constexpr int kPlanetScene = 12;
constexpr int kCutsceneFrames = 16 * 60;  // the throw at 2.25 s, the end panel 12.2 s later

std::unique_ptr<World> enterPlanet() {
    registerAllTypes();
    auto world = std::make_unique<World>(Assets::defaultRoot());
    GameSettings::load(Assets::defaultRoot()).apply(*world);
    installEngineSystems(*world, EngineOptions{.headless = true, .draw = true});
    world->scenes().loadBuildList();
    world->scenes().loadSceneNow(kPlanetScene);
    return world;
}

void BM_PlanetFrameDrawn(benchmark::State& state) {
    auto world = enterPlanet();
    int64_t frames = 0, inRun = 0;
    for (auto _ : state) {
        world->frame(kPlanetFrame);
        ++frames;
        if (++inRun == kCutsceneFrames) {
            state.PauseTiming();
            world = enterPlanet();
            inRun = 0;
            state.ResumeTiming();
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlanetFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(10.0);

}  // namespace
}  // namespace gloam

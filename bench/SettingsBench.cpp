// The settings scene (3) from its load to its first drawn frame, 1280 x 720, on data as a first run leaves it
// (the menu tutorial showing). Goal: under 50 ms.
//   gloam_bench --benchmark_filter=Settings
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
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace gloam {
namespace settings_bench {

using bench::kFrame;

std::unique_ptr<World> makeWorld(const GameSettings& game) {
    return bench::gameWorld(game, true);
}

// The run's data folder as the main menu's first-run initialisation leaves it.
GameSettings prepare() {
    bench::useDataFolder();
    const GameSettings game = GameSettings::load(Assets::defaultRoot());
    bench::enterMainMenu(game);
    return game;
}

void BM_SettingsSceneToFirstFrame(benchmark::State& state) {
    static const GameSettings game = prepare();
    auto world = makeWorld(game);
    for (auto _ : state) {
        world->scenes().loadSceneNow(3);
        world->frame(kFrame);
    }
}
BENCHMARK(BM_SettingsSceneToFirstFrame)->Unit(benchmark::kMillisecond);

// The same with a new world each time: nothing cached from an earlier load but the open fonts.
void BM_SettingsSceneToFirstFrameNewWorld(benchmark::State& state) {
    static const GameSettings game = prepare();
    for (auto _ : state) {
        auto world = makeWorld(game);
        world->scenes().loadSceneNow(3);
        world->frame(kFrame);
    }
}
BENCHMARK(BM_SettingsSceneToFirstFrameNewWorld)->Unit(benchmark::kMillisecond);

}  // namespace settings_bench
}  // namespace gloam

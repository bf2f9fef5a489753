// The settings scene (3) from its load to its first drawn frame, 1280 x 720, on data as a first run leaves it
// (the menu tutorial showing). Goal: under 50 ms.
//   gloam_bench --benchmark_filter=Settings
#include <benchmark/benchmark.h>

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

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<World> makeWorld(const GameSettings& game) {
    auto w = std::make_unique<World>(Assets::defaultRoot());
    game.apply(*w);
    installEngineSystems(*w, EngineOptions{.headless = true, .draw = true});
    w->scenes().loadBuildList();
    return w;
}

// A fresh data folder made by the main menu's first-run initialisation.
GameSettings prepare() {
    registerAllTypes();
    const auto root = std::filesystem::temp_directory_path() /
                      ("gloam-settings-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root);
    saveStore().setDirectory(root / "saves");
    preferences().setFile(root / "preferences.xml");
    const GameSettings game = GameSettings::load(Assets::defaultRoot());
    saveStore().configure(game.saveStore);
    auto menu = makeWorld(game);
    menu->scenes().loadSceneNow(2);
    for (int i = 0; i < 3; ++i) menu->frame(kFrame);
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

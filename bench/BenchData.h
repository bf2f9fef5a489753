#pragma once
// The saved data benchmarks of whole scenes play on: one data folder for the run, prepared by the main menu.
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

namespace gloam::bench {

inline constexpr double kFrame = 1.0 / 60.0;  // the headless frame
inline constexpr int kMainMenu = 2;

// One data folder for the whole benchmark run, configured once (the key derivation is slow by design).
inline void useDataFolder() {
    static const bool ready = [] {
        registerAllTypes();
        const auto root = std::filesystem::temp_directory_path() /
                          ("gloam-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root);
        saveStore().setDirectory(root / "saves");
        preferences().setFile(root / "preferences.xml");
        saveStore().configure(GameSettings::load(Assets::defaultRoot()).saveStore);
        return true;
    }();
    (void)ready;
}

// A headless world with the game's settings and build list, as the program makes one.
inline std::unique_ptr<World> gameWorld(const GameSettings& game, bool draw) {
    auto world = std::make_unique<World>(Assets::defaultRoot());
    game.apply(*world);
    installEngineSystems(*world, EngineOptions{.headless = true, .draw = draw});
    world->scenes().loadBuildList();
    return world;
}

// Entering the main menu resets the run's saved state (a level played before would resume at its checkpoint).
inline void enterMainMenu(const GameSettings& game) {
    auto menu = gameWorld(game, false);
    menu->scenes().loadSceneNow(kMainMenu);
    for (int i = 0; i < 5; ++i) menu->frame(kFrame);
}

}  // namespace gloam::bench

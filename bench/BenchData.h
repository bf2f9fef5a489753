#pragma once
// The saved data benchmarks of whole scenes play on: one data folder for the run, prepared by the main menu.
#include <filesystem>
#include <random>
#include <string>

#include "app/EngineSetup.h"
#include "app/GameSettings.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace gloam::bench {

inline constexpr double kFrame = 1.0 / 60.0;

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

// Entering the main menu resets the run's saved state (a level played before would resume at its checkpoint).
inline void enterMainMenu(const GameSettings& game) {
    World menu(Assets::defaultRoot());
    game.apply(menu);
    installEngineSystems(menu, EngineOptions{.headless = true, .draw = false});
    menu.scenes().loadBuildList();
    menu.scenes().loadSceneNow(2);
    for (int i = 0; i < 5; ++i) menu.frame(kFrame);
}

}  // namespace gloam::bench

#pragma once
// Saved data for benchmark runs that enter game scenes.
#include <filesystem>
#include <random>
#include <string>

#include "app/EngineSetup.h"
#include "app/GameSettings.h"
#include "engine/assets/Assets.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace gloam {

// The frame length the game steps at in benchmarks, s.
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

}  // namespace gloam

#pragma once
// The build settings in assets/settings.json: the layer table and collision matrix, the save store's password
// and key-derivation limits, and the services' identifiers.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/SaveStore.h"

namespace gloam {

class World;

struct GameSettings {
    nlohmann::json raw;           // the whole file, for services that read their own part
    SaveStoreSettings saveStore;  // password and limits

    // Throws LoadError naming the file and the fault.
    static GameSettings load(const std::filesystem::path& assetRoot);
    // Puts the world-level parts (layers, collision matrix) into a world.
    void apply(World& world) const;
};

}  // namespace gloam

/*
 * Reads settings.json into a GameSettings and checks its save and layer parts, turning mistakes
 * into a LoadError that names the file; apply later configures a world's layers from the kept
 * JSON.
 */
#include "app/GameSettings.h"

#include "engine/assets/Assets.h"
#include "engine/core/FileRead.h"
#include "engine/core/World.h"
#include "engine/reflect/LoadContext.h"

namespace gloam {

GameSettings GameSettings::load(const std::filesystem::path& assetRoot) {
    const std::filesystem::path file = assetRoot / "settings.json";
    const std::string text = readRequiredFile<LoadError>(file, Assets::kMaxJsonBytes, "the build settings");
    GameSettings s;
    s.raw = Assets::parseJson(text, file.string());
    try {
        s.saveStore = SaveStoreSettings::fromSettings(s.raw);
    } catch (const std::exception& e) {
        throw LoadError(file.string() + ": " + e.what());
    }
    // Tried on a throwaway object because apply ignores what configure returns.
    Layers probe;
    if (auto err = probe.configure(s.raw)) throw LoadError(file.string() + ": " + *err);
    return s;
}

void GameSettings::apply(World& world) const {
    world.layers().configure(raw);
}

}  // namespace gloam

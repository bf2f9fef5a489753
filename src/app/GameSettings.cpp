#include "app/GameSettings.h"

#include <fstream>

#include "engine/core/World.h"
#include "engine/reflect/LoadContext.h"

namespace gloam {

GameSettings GameSettings::load(const std::filesystem::path& assetRoot) {
    const std::filesystem::path file = assetRoot / "settings.json";
    std::ifstream in(file);
    if (!in) throw LoadError(file.string() + ": cannot read the build settings");
    GameSettings s;
    try {
        s.raw = nlohmann::json::parse(in, nullptr, true, true);
        s.saveStore = SaveStoreSettings::fromSettings(s.raw);
    } catch (const std::exception& e) {
        throw LoadError(file.string() + ": " + e.what());
    }
    Layers probe;
    if (auto err = probe.configure(s.raw)) throw LoadError(file.string() + ": " + *err);
    return s;
}

void GameSettings::apply(World& world) const {
    world.layers().configure(raw);
}

}  // namespace gloam

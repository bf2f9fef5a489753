// Scene JSON text, loaded into a headless world and run for a few frames: a scene that loads is one the game
// can run, and a mistake in data is a LoadError, never a crash. Seeded with the shipped scenes and templates,
// whose mutations are the structure-near edits that reach deep into the loader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/EngineSetup.h"
#include "app/GameSettings.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/reflect/LoadContext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json scene;
    try {
        scene = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, true,
                                      true);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    gloam::registerAllTypes();
    gloam::World world(gloam::Assets::defaultRoot());
    // The layer table and collision matrix, as the game has them: without it every layer name is unknown.
    static const gloam::GameSettings settings = gloam::GameSettings::load(gloam::Assets::defaultRoot());
    settings.apply(world);
    gloam::EngineOptions options;
    options.headless = true;
    options.draw = false;
    gloam::installEngineSystems(world, options);
    try {
        world.scenes().loadSceneJson(scene, "fuzz", -1);
        for (int frame = 0; frame < 5; ++frame) world.frame(1.0 / 60.0);
    } catch (const gloam::LoadError&) {
    }
    return 0;
}

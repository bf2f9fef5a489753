/*
 * Connects the rendering classes to the rest of the engine. One function enters them in the
 * reflection registry and supplies the material and cube map loaders; the other builds the display
 * the options ask for, hands it to a new RenderSystem and applies an optional quality table from
 * the settings asset.
 */
#include "engine/render/RenderTypes.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLoader.h"
#include "engine/render/MistBand.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Projector.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace gloam {

// The strings are the registry's keys, so data that names a type has to change along with them.
void registerRenderTypes() {
    Registry& reg = Registry::instance();
    reg.add<MeshRenderer>("MeshRenderer");
    reg.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    reg.add<Camera>("Camera");
    reg.add<Light>("Light");
    reg.add<ParticleSystem>("ParticleSystem");
    reg.add<MistBand>("MistBand");
    reg.add<RenderSettings>("RenderSettings");
    reg.add<PostProcessVolume>("PostProcessVolume");
    reg.add<Projector>("Projector");
    reg.add<ReflectionProbe>("ReflectionProbe");
    reg.add<MeshPart>("MeshPart");
    reg.add<Bloom>("Bloom");
    reg.add<DepthOfField>("DepthOfField");
    reg.add<ColorAdjustments>("ColorAdjustments");
    reg.add<VolumeProfile>("VolumeProfile");
    reg.add<QualityLevel>("QualityLevel");
    Assets::registerLoader<Material>(
        [](Assets& a, const std::string& name) { return MaterialLoader::load(a, name); });
    Assets::registerLoader<Cubemap>(
        [](Assets& a, const std::string& name) { return Cubemap::load(a, name); });
}

// A failed window or a LoadError from the settings is logged, and the system is still returned.
RenderSystem& installRender(World& world, const RenderOptions& options) {
    std::unique_ptr<Display> display;
    if (options.draw) {
        if (options.headless) {
            display = Display::createHeadless(options.width, options.height);
        } else {
            std::string error;
            display = Display::createWindow(options.title, options.width, options.height, error);
            if (!display) logError("no window: " + error);
        }
    }
    // Ownership of the display moves into the system. When it is null, the width and height passed
    // along become the reported screen size.
    auto& rs = world.addSystem<RenderSystem>(std::move(display), options.width, options.height);
    // The quality table may come with the game's settings; a game without one keeps the built-in table.
    const auto settingsFile = world.assets().pathOf("settings");
    // With an error code, exists() returns false for a path it cannot examine instead of throwing,
    // so that counts as having no settings.
    std::error_code ec;
    if (std::filesystem::exists(settingsFile, ec)) {
        // Two error routes meet in the log: json() throws LoadError, while configure() returns its
        // message.
        try {
            const nlohmann::json& s = world.assets().json("settings");
            if (s.is_object() && s.contains("quality"))
                if (auto err = rs.quality().configure(s["quality"])) logError(*err);
        } catch (const LoadError& e) {
            logError(e.what());
        }
    }
    return rs;
}

}  // namespace gloam

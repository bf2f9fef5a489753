/*
 * Works out how much colour survives fog at a distance and finds the settings in force for a
 * world. An enabled component registers with the world's render system, the same one current()
 * asks, and leaves it when disabled. Cube maps are also read here from JSON assets, malformed ones
 * ending in a load error.
 */
#include "engine/render/RenderSettings.h"

#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void RenderSettings::reflect(Reflector<RenderSettings>& r) {
    r.field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance)
        .field("ambientLight", &RenderSettings::ambientLight)
        .field("reflectionIntensity", &RenderSettings::reflectionIntensity)
        .field("customReflection", &RenderSettings::customReflection)
        .field("shadows", &RenderSettings::shadows)
        .field("rim", &RenderSettings::rim)
        .field("rimColor", &RenderSettings::rimColor)
        .field("rimWidth", &RenderSettings::rimWidth);
}

RenderSettings& RenderSettings::current(World& world) {
    if (auto* rs = world.system<RenderSystem>()) return rs->settings();
    // Without a render system nothing draws; a private default keeps game code that sets fog working.
    static RenderSettings fallback;
    // One object serves every such world, so values set through one show in another.
    return fallback;
}

float RenderSettings::fogVisibility(float d) const {
    if (!fog || d <= 0) return 1.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // With no room between start and end, fog becomes a wall at the end distance; this
            // also keeps the division below from a zero span.
            if (span <= 0) return d >= fogEndDistance ? 0.0f : 1.0f;
            // With start 0 and end 300, d = 75 gives 225 / 300 = 0.75.
            return std::clamp((fogEndDistance - d) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential:
            return std::exp(-std::max(0.0f, fogDensity) * d);
        case FogMode::ExponentialSquared: {
            // Squaring keeps near things clearer: density 0.02 at d = 25 gives x = 0.5 and about
            // 0.78, against 0.61 in plain exponential mode.
            const float x = std::max(0.0f, fogDensity) * d;
            return std::exp(-x * x);
        }
    }
    return 1.0f;
}

void RenderSettings::onEnable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
}

void RenderSettings::onDisable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

std::shared_ptr<Cubemap> Cubemap::load(Assets& assets, const std::string& name) {
    const nlohmann::json& j = assets.json(name);
    const std::string file = assets.pathOf(name).string();
    if (!j.is_object() || !j.contains("cubemap") || !j["cubemap"].is_object())
        throw LoadError(file + ": a cube map asset needs an object \"cubemap\"");
    LoadContext ctx;
    ctx.file = file;
    auto c = std::make_shared<Cubemap>();
    c->name = name;
    // Keys left out keep the Cubemap's defaults; ctx.field is set before each read so ctx carries
    // the key's path, such as cubemap.color.
    for (auto& [key, value] : j["cubemap"].items()) {
        ctx.field = "cubemap." + key;
        if (key == "color")
            Codec<Color>::read(c->color, value, ctx);
        else if (key == "intensity")
            Codec<float>::read(c->intensity, value, ctx);
        else
            ctx.fail("unknown field \"" + key + "\" of a cube map");
    }
    return c;
}

}  // namespace gloam

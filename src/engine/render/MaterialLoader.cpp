/*
 * Turns a material's JSON into a Material, starting from the defaults and overwriting only what
 * the object names. load fetches the JSON and its path and hands both to fromJson, which takes the
 * keys one at a time and sets ctx.field before reading each value, so a failure can name its
 * place. An unknown key is an error, so a misspelt field cannot pass unnoticed.
 */
#include "engine/render/MaterialLoader.h"

#include <cctype>

#include "engine/assets/Assets.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

std::shared_ptr<Material> MaterialLoader::load(Assets& assets, const std::string& name) {
    auto m = fromJson(assets.json(name), assets.pathOf(name).string());
    m->name = name;
    return m;
}

std::shared_ptr<Material> MaterialLoader::fromJson(const nlohmann::json& j, const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    if (!j.is_object()) ctx.fail(std::string("a material is an object, got ") + jsonKindName(j));
    auto m = std::make_shared<Material>();
    // nlohmann::json walks an object's keys in sorted order, so where two entries set one colour
    // the later key wins: "_BaseColor" under "colors" beats "color", but "emission" beats
    // "_EmissionColor" there.
    for (auto& [key, value] : j.items()) {
        ctx.field = key;
        if (key == "color") {
            Codec<Color>::read(m->color, value, ctx);
        } else if (key == "emission") {
            Codec<Color>::read(m->emission, value, ctx);
        } else if (key == "unlit") {
            Codec<bool>::read(m->unlit, value, ctx);
        } else if (key == "reflectivity") {
            Codec<float>::read(m->reflectivity, value, ctx);
        } else if (key == "blend") {
            std::string b;
            Codec<std::string>::read(b, value, ctx);
            // Case does not matter, so "Additive" matches too. The cast is needed because tolower
            // is undefined for negative char values.
            for (auto& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (b == "opaque")
                m->blend = BlendMode::Opaque;
            else if (b == "alpha")
                m->blend = BlendMode::Alpha;
            else if (b == "additive")
                m->blend = BlendMode::Additive;
            else
                ctx.fail("unknown blend \"" + value.get<std::string>() + "\" (opaque, alpha or additive)");
        } else if (key == "floats") {
            if (!value.is_object())
                ctx.fail(std::string("expected an object of numbers, got ") + jsonKindName(value));
            for (auto& [prop, v] : value.items()) {
                ctx.field = "floats." + prop;
                float f = 0;
                Codec<float>::read(f, v, ctx);
                m->setFloat(prop, f);
            }
        } else if (key == "colors") {
            if (!value.is_object())
                ctx.fail(std::string("expected an object of colours, got ") + jsonKindName(value));
            for (auto& [prop, v] : value.items()) {
                ctx.field = "colors." + prop;
                Color c;
                Codec<Color>::read(c, v, ctx);
                m->setColor(prop, c);
            }
        } else if (key == "version" || key == "comment") {
            // Allowed for the file's own bookkeeping.
        } else {
            // The message names the key itself, so the field left from the loop is cleared.
            ctx.field.clear();
            ctx.fail("unknown material field \"" + key + "\"");
        }
    }
    return m;
}

}  // namespace gloam

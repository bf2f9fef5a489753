/*
 * Builds textures by asset name from an image file, a JSON colour gradient or a JSON drawing. The
 * registered callback checks the name and chooses between image file and JSON by the extension;
 * fromJson then passes objects with a "sky" key on to fromDrawing. Each branch fills the pixel
 * buffer of a new texture and returns it.
 */
#include "engine/ui/TextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/audio/JsonReader.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/video/GeneratedVideo.h"

namespace gloam {

namespace {

constexpr int kMaxSide = 4096;  // larger pictures are a data mistake, not something to allocate

std::shared_ptr<Texture> fromImageFile(const std::filesystem::path& file, const std::string& name) {
    std::error_code ec;
    // The error_code overload does not throw on a failed lookup; its message goes into the
    // LoadError instead.
    if (!std::filesystem::exists(file, ec))
        throw LoadError(file.string() + ": no such picture (asset \"" + name + "\")" +
                        (ec ? ": " + ec.message() : std::string()));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) throw LoadError(file.string() + ": not a picture SDL_image can read: " + IMG_GetError());
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, so the rows can be copied
    // as they are.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the result is checked, so a failed conversion does not leak the loaded surface.
    SDL_FreeSurface(loaded);
    if (!rgba) throw LoadError(file.string() + ": could not convert the picture: " + SDL_GetError());
    if (rgba->w > kMaxSide || rgba->h > kMaxSide) {
        // Nothing owns the surface, so it has to be freed by hand before the throw.
        SDL_FreeSurface(rgba);
        throw LoadError(file.string() + ": pictures are at most " + std::to_string(kMaxSide) +
                        " pixels a side");
    }
    auto t = std::make_shared<Texture>(rgba->w, rgba->h);
    auto& px = t->editPixels();
    SDL_LockSurface(rgba);
    // Copied row by row because SDL may pad its rows (pitch can exceed w * 4), while the texture's
    // rows are packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return t;
}

// A still drawn the way generated video clips are (a sky gradient and silhouettes), painted once.
std::shared_ptr<Texture> fromDrawing(const nlohmann::json& j, const std::string& file) {
    JsonReader r(j, file);
    r.allowOnly({"width", "height", "sky", "shapes"});
    const int w = r.integer("width", 0, 1, kMaxSide);
    const int h = r.integer("height", 0, 1, kMaxSide);
    const GeneratedVideo drawing = GeneratedVideo::parse(r, 0.0);
    auto t = std::make_shared<Texture>(w, h);
    drawing.paint(0.0, w, h, t->editPixels().data());
    return t;
}

std::shared_ptr<Texture> fromJson(Assets& assets, const std::string& name) {
    const nlohmann::json& j = assets.json(name);
    // Has to come before the key loop below, which refuses "sky" as an unknown key.
    if (j.is_object() && j.contains("sky")) return fromDrawing(j, assets.pathOf(name).string());
    LoadContext ctx;
    ctx.file = assets.pathOf(name).string();
    if (!j.is_object()) ctx.fail("a picture file is an object with width, height and color");
    // Starting at zero makes a missing width or height fail the range check below.
    int w = 0, h = 0;
    Color top = Color::white(), bottom;
    for (auto& [key, value] : j.items()) {
        ctx.field = key;
        if (key == "width")
            Codec<int>::read(w, value, ctx);
        else if (key == "height")
            Codec<int>::read(h, value, ctx);
        else if (key == "color")
            Codec<Color>::read(top, value, ctx);
        else if (key == "to")
            Codec<Color>::read(bottom, value, ctx);
        else
            ctx.fail("unknown key \"" + key + "\" of a picture");
    }
    // Without "to" both ends are equal and the picture is one flat colour. This waits for the end
    // of the loop, when the final value of "color" is known.
    if (!j.contains("to")) bottom = top;
    ctx.field.clear();
    // Checked before the texture is made, so a wrong size allocates nothing.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        ctx.fail("width and height must lie in 1.." + std::to_string(kMaxSide) + ", got " +
                 std::to_string(w) + " x " + std::to_string(h));
    auto t = std::make_shared<Texture>(w, h);
    auto& px = t->editPixels();
    // Clamps before scaling, so values outside 0..1 cannot wrap around: 0.5 becomes 128 and 2.0
    // becomes 255.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(math::clamp01(v) * 255.0f)); };
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 gives the last row exactly the bottom colour: with h = 5 the rows mix
        // at 0, 0.25, 0.5, 0.75 and 1. A single row takes the top colour, as h - 1 would be zero.
        const Color c =
            Color::lerp(top, bottom, h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f);
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = byte(c.a);
        }
    }
    return t;
}

}  // namespace

void registerTextureLoader() {
    Assets::registerLoader<Texture>([](Assets& assets, const std::string& name) {
        // Joining a path that starts with "/" to the root would replace the root. Two dots are
        // refused anywhere in the name, so "a..b.png" fails too.
        if (name.find("..") != std::string::npos || (!name.empty() && name.front() == '/'))
            throw LoadError("asset name \"" + name + "\" must stay inside the asset folder");
        std::string ext = std::filesystem::path(name).extension().string();
        // The unsigned char matters: std::tolower is undefined for negative char values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool picture = ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" ||
                             ext == ".tga" || ext == ".gif" || ext == ".webp";
        // A name with no extension, or one not listed above, is read as JSON.
        return picture ? fromImageFile(assets.root() / name, name) : fromJson(assets, name);
    });
}

}  // namespace gloam

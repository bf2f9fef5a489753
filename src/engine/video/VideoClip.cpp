/*
 * Turns an asset name into a VideoClip and later produces its frames one at a time. Loading
 * gathers only settings, frame paths and dimensions, and refuses clips too large to hold once
 * prepared; of a sequence it reads just the first PNG. The pixels come later from renderFrame,
 * which paints a generated clip or decodes one PNG per call.
 */
#include "engine/video/VideoClip.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/assets/Assets.h"
#include "engine/audio/JsonReader.h"
#include "engine/reflect/LoadContext.h"

namespace gloam {

namespace fs = std::filesystem;

namespace {

// Decodes one PNG as RGBA rows, top first. Returns false with the reason in error.
bool decodePng(const fs::path& file, int& w, int& h, std::vector<uint8_t>* out, std::string& error) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) {
        error = file.string() + ": cannot read the image: " + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    // The converted surface is a separate copy, so the original is released before the result is
    // tested and neither path leaks it.
    SDL_FreeSurface(raw);
    if (!rgba) {
        error = file.string() + ": cannot convert the image: " + SDL_GetError();
        return false;
    }
    w = rgba->w;
    h = rgba->h;
    if (out) {
        out->resize(static_cast<size_t>(w) * h * 4);
        SDL_LockSurface(rgba);
        // Rows are copied one by one because a surface row may be padded: pitch can exceed w * 4,
        // while out is tightly packed.
        for (int y = 0; y < h; ++y)
            std::memcpy(out->data() + static_cast<size_t>(y) * w * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                        static_cast<size_t>(w) * 4);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return true;
}

void readSequenceFolder(VideoClip& clip, const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw LoadError(clip.source + ": no frame folder " + folder.string());
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && ext == ".png") clip.files.push_back(entry.path());
    }
    // Directory iteration has no defined order, so sorting fixes the frame order. It compares
    // text, not numbers: walk10.png comes before walk2.png, so numbered names need leading zeros.
    std::sort(clip.files.begin(), clip.files.end());
    if (clip.files.empty()) throw LoadError(folder.string() + ": the frame folder holds no PNG files");
    std::string error;
    if (!decodePng(clip.files.front(), clip.width, clip.height, nullptr, error)) throw LoadError(error);
    clip.frameCount = static_cast<int>(clip.files.size());
}

void checkSize(const VideoClip& clip) {
    // A clip exactly at the limit passes: a 1024x1024 frame takes 4 MB, so 16 frames fit and 17
    // are refused.
    if (clip.frameBytes() * static_cast<size_t>(clip.frameCount) > kMaxVideoBytes)
        throw LoadError(clip.source + ": " + std::to_string(clip.frameCount) + " frames of " +
                        std::to_string(clip.width) + "x" + std::to_string(clip.height) +
                        " take more than 64 MB once prepared; make it smaller or shorter");
}

}  // namespace

void VideoClip::renderFrame(int i, uint8_t* out) const {
    i = std::clamp(i, 0, std::max(0, frameCount - 1));
    if (kind == Kind::Generated) {
        // Each frame shows the moment it begins: frame 30 at 20 frames per second is painted at
        // 1.5 s.
        generated.paint(i / frameRate, width, height, out);
        return;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::string error;
    if (!decodePng(files[static_cast<size_t>(i)], w, h, &pixels, error)) throw std::runtime_error(error);
    // Loading measured only the first frame, so a differing one shows up here. It must be caught
    // before the copy, because out has room for exactly frameBytes().
    if (w != width || h != height)
        throw std::runtime_error(files[static_cast<size_t>(i)].string() + ": frame is " + std::to_string(w) +
                                 "x" + std::to_string(h) + ", the clip's first frame is " +
                                 std::to_string(width) + "x" + std::to_string(height));
    std::memcpy(out, pixels.data(), pixels.size());
}

std::shared_ptr<VideoClip> loadVideoClipAsset(Assets& assets, const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        throw LoadError("video name \"" + name + "\" must stay inside the asset folder");
    auto clip = std::make_shared<VideoClip>();
    clip->name = name;
    const fs::path bare = assets.root() / name;
    std::error_code ec;
    // A JSON file wins over a folder of the same name. A bare folder keeps VideoClip's default
    // frame rate and prepareTime.
    if (!fs::exists(bare.string() + ".json", ec) && fs::is_directory(bare, ec)) {
        clip->kind = VideoClip::Kind::Sequence;
        clip->source = bare.string();
        readSequenceFolder(*clip, bare);
        checkSize(*clip);
        return clip;
    }
    const nlohmann::json* j = nullptr;
    try {
        j = &assets.json(name);
    } catch (const LoadError&) {
        // A JSON file that exists but fails to load keeps its own error; only when it is absent
        // does the message name both places.
        if (fs::exists(bare.string() + ".json", ec)) throw;
        throw LoadError("video \"" + name + "\": there is no clip " + bare.string() +
                        ".json and no frame folder " + bare.string());
    }
    clip->source = fs::exists(bare.string() + ".json", ec) ? bare.string() + ".json" : name + " (in memory)";
    JsonReader r(*j, clip->source);
    r.allowOnly({"version", "type", "size", "frameRate", "length", "prepareTime", "folder", "sky", "shapes"});
    if (r.integer("version", 1, 0, 1000) != 1)
        r.fail("version", "unsupported clip version (this build reads 1)");
    const std::string type = r.choice("type", "generated", {"generated", "sequence"});
    clip->frameRate = r.number("frameRate", 12, 1, 60);
    clip->prepareTime = r.number("prepareTime", 0.25, 0, 30);
    if (type == "sequence") {
        for (const char* key : {"size", "length", "sky", "shapes"})
            if (r.has(key)) r.fail(key, "a sequence takes its size and length from its frames");
        clip->kind = VideoClip::Kind::Sequence;
        readSequenceFolder(*clip, assets.root() / r.string("folder", name));
    } else {
        if (r.has("folder")) r.fail("folder", "only a sequence has a frame folder");
        const auto size = r.numbers("size", 2, 16, 1024);
        clip->width = static_cast<int>(size[0]);
        clip->height = static_cast<int>(size[1]);
        const double length = r.requiredNumber("length", 0.05, 30);
        // Rounds to whole frames, at least one: 3 s at 20 gives 60, while 0.05 s at 1 would round
        // to 0. VideoClip::length() follows from this count, not from the requested length.
        clip->frameCount = std::max(1, static_cast<int>(std::lround(length * clip->frameRate)));
        clip->generated = GeneratedVideo::parse(r, length);
    }
    checkSize(*clip);
    return clip;
}

}  // namespace gloam

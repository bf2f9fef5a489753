#include "engine/render/Display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace gloam {

namespace {

bool isFallbackDriver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Without a DRM render node (or NVIDIA's device) no OpenGL here can be a GPU, so the probe below, which loads
// the whole GL driver (about 95 MiB when it turns out to be llvmpipe), is skipped.
bool mayHaveGpu() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
    for (auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// Asks OpenGL which renderer it is; software rasterisers cost 20-30x the CPU of SDL's own software path.
bool openGlIsRealGpu() {
    if (!mayHaveGpu()) return false;
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return false;
    bool gpu = false;
    if (SDL_GLContext ctx = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        const char* name = glGetString ? reinterpret_cast<const char*>(glGetString(kGlRenderer)) : nullptr;
        if (name) {
            const std::string n = name;
            gpu = n.find("llvmpipe") == std::string::npos && n.find("softpipe") == std::string::npos &&
                  n.find("Software") == std::string::npos && n.find("SWR") == std::string::npos;
        }
        SDL_GL_DeleteContext(ctx);
    }
    SDL_DestroyWindow(probe);
    return gpu;
}

}  // namespace

Display::~Display() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Display::windowAvailable(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = std::string("no video device: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool ok = !isFallbackDriver(driver);
    if (!ok && why)
        *why = std::string("no display (SDL video driver \"") + (driver ? driver : "none") + "\")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

std::unique_ptr<Display> Display::createWindow(const std::string& title, int width, int height,
                                               std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video device: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Display> d(new Display());
    d->videoInit_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isFallbackDriver(driver)) {
        error = std::string("no display to open a window on (SDL video driver \"") +
                (driver ? driver : "none") + "\")";
        return nullptr;
    }
    const char* choice = std::getenv("GLOAM_RENDER");
    bool accelerated = false;
    if (choice && std::strcmp(choice, "accelerated") == 0)
        accelerated = true;
    else if (!(choice && std::strcmp(choice, "software") == 0))
        accelerated = openGlIsRealGpu();
    // The software renderer would otherwise hand every frame to OpenGL (llvmpipe here) just to show it.
    if (!accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    d->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE);
    if (!d->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    d->renderer_ =
        SDL_CreateRenderer(d->window_, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (!d->renderer_ && accelerated)
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!d->renderer_) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    return d;
}

std::unique_ptr<Display> Display::createHeadless(int width, int height) {
    std::unique_ptr<Display> d(new Display());
    d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width > 0 ? width : 1, height > 0 ? height : 1, 32,
                                                 SDL_PIXELFORMAT_XRGB8888);
    if (!d->surface_) {
        logError(std::string("cannot create the headless frame surface: ") + SDL_GetError());
        return nullptr;
    }
    d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
    if (!d->renderer_) {
        logError(std::string("cannot create the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    return d;
}

int Display::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Display::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

std::string Display::deviceName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

void Display::present() {
    if (window_)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

std::vector<uint32_t> Display::readPixels() {
    const int w = width(), h = height();
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    SDL_RenderFlush(renderer_);
    if (surface_ && SDL_GetRenderTarget(renderer_) == nullptr) {
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch);
            for (int x = 0; x < w; ++x) out[static_cast<size_t>(y) * w + x] = row[x] & 0x00FFFFFFu;
        }
        return out;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_XRGB8888, out.data(), w * 4) != 0)
        logError(std::string("cannot read the frame back: ") + SDL_GetError());
    for (auto& p : out) p &= 0x00FFFFFFu;
    return out;
}

uint64_t Display::hash() {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : readPixels()) {
        for (int i = 0; i < 4; ++i) {
            h ^= (p >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

bool Display::savePng(const std::string& path) {
    const int w = width(), h = height();
    std::vector<uint32_t> pixels = readPixels();
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_XRGB8888);
    if (!s) {
        logError(std::string("cannot save screenshot ") + path + ": " + SDL_GetError());
        return false;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) logError("cannot save screenshot " + path + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace gloam

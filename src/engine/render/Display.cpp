/*
 * Opens a window or a memory frame and decides where its pixels live: memory shared through
 * ShmPresenter, SDL's window surface, or a buffer of its own. beginFrame makes that choice anew
 * for each frame and records it in frame_ and ownBuffer_, which present relies on to know whether
 * a conversion is due. Reading back, hashing and saving work on frame_, whichever memory it refers
 * to. Once the shared memory path fails it is dropped, and the window stays with SDL's surface.
 */
#include "engine/render/Display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/ShmPresenter.h"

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
    // If the directory is missing, ec makes this an empty loop instead of an exception. The rfind
    // at position 0 is a prefix test: renderD128 matches, card0 does not.
    for (auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// Asks OpenGL which renderer it is; showing frames through a software OpenGL costs far more than a plain
// copy.
bool openGlIsRealGpu() {
    if (!mayHaveGpu()) return false;
    // A GL context needs a window, so a hidden one of a single pixel serves for the question. Any
    // step that fails leaves the answer at false.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return false;
    bool gpu = false;
    if (SDL_GLContext ctx = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        // Fetched through SDL, so no OpenGL header or link dependency is needed.
        auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned int kGlRenderer = 0x1F01;
        const char* name = glGetString ? reinterpret_cast<const char*>(glGetString(kGlRenderer)) : nullptr;
        if (name) {
            // Copied and examined while the context that owns the string still exists.
            const std::string n = name;
            // Only known software renderers are ruled out; any other name counts as a GPU.
            gpu = n.find("llvmpipe") == std::string::npos && n.find("softpipe") == std::string::npos &&
                  n.find("Software") == std::string::npos && n.find("SWR") == std::string::npos;
        }
        SDL_GL_DeleteContext(ctx);
    }
    SDL_DestroyWindow(probe);
    return gpu;
}

// The window's size in pixels (never 0: a minimised window still has a frame to draw into).
void windowPixels(SDL_Window* w, int& width, int& height) {
    SDL_GetWindowSizeInPixels(w, &width, &height);
    width = std::max(1, width);
    height = std::max(1, height);
}

// A window surface the rasteriser can draw into as it is.
bool isXrgb(const SDL_Surface* s) {
    // The masks demand 0x00RRGGBB pixels. The pitch must divide by 4 because Raster counts it in
    // pixels, and a surface that needs locking is refused because drawing writes to it directly.
    return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u &&
           s->format->Gmask == 0x0000FF00u && s->format->Bmask == 0x000000FFu && s->pitch % 4 == 0 &&
           !SDL_MUSTLOCK(s);
}

}  // namespace

Display::~Display() {
    // The presenter was opened on this window, so it goes first; left to member destruction it
    // would outlive the window.
    shm_.reset();
    if (window_) SDL_DestroyWindow(window_);
    // Set only after a successful init, so a headless display does not release a video subsystem
    // it never acquired.
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Display::windowAvailable(std::string* why) {
    // SDL counts subsystem inits, so this check and its matching quit leave an already open
    // display running.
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
    // From here d owns what has been acquired: each early return runs the destructor, which closes
    // the window and balances the init recorded in videoInit_.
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
    // An unset or unrecognised value falls through to the probe; either valid setting skips it and
    // its cost.
    if (choice && std::strcmp(choice, "accelerated") == 0)
        accelerated = true;
    else if (!(choice && std::strcmp(choice, "software") == 0))
        accelerated = openGlIsRealGpu();
    // SDL would otherwise hand every frame to OpenGL (llvmpipe without a GPU) just to show it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, accelerated ? "1" : "0");

    d->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE);
    if (!d->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // When this yields no presenter, SDL's surface is tried next, and only the failure of both is
    // an error.
    if (!accelerated) {
        int w = 0, h = 0;
        windowPixels(d->window_, w, h);
        d->shm_ = ShmPresenter::open(d->window_, w, h);
    }
    if (!d->shm_ && !d->windowSurface()) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    // Makes frame() usable before the caller starts a frame itself.
    d->beginFrame();
    return d;
}

std::unique_ptr<Display> Display::createHeadless(int width, int height) {
    std::unique_ptr<Display> d(new Display());
    d->buffer_.resize(width, height);
    d->beginFrame();
    return d;
}

SDL_Surface* Display::windowSurface() const {
    // Returns null while shm_ is in use, so SDL does not set up a surface of its own for the same
    // window. It is asked for anew each time because a resize invalidates the old pointer.
    return window_ && !shm_ ? SDL_GetWindowSurface(window_) : nullptr;
}

Raster& Display::beginFrame() {
    if (!window_) {
        frame_ = buffer_.raster();
        return frame_;
    }
    if (shm_) {
        int w = 0, h = 0;
        windowPixels(window_, w, h);
        // Passes the current window size every frame, so a resize is picked up here.
        if (shm_->prepare(w, h)) {
            ownBuffer_ = false;
            frame_ = Raster(shm_->pixels(), shm_->width(), shm_->height(), shm_->pitch());
            return frame_;
        }
        // SDL's window surface takes over.
        shm_.reset();
    }
    SDL_Surface* s = windowSurface();
    if (isXrgb(s)) {
        ownBuffer_ = false;
        // SDL gives the pitch in bytes and Raster takes pixels: 5120 bytes become 1280.
        frame_ = Raster(static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
        return frame_;
    }
    ownBuffer_ = true;
    // Without any surface the frame is a single pixel, so callers still get something valid to
    // draw into.
    const int w = s ? s->w : 1, h = s ? s->h : 1;
    if (buffer_.raster().width() != w || buffer_.raster().height() != h) buffer_.resize(w, h);
    frame_ = buffer_.raster();
    return frame_;
}

int Display::width() const {
    // Asks the window itself, so after a resize this can differ from frame_ until the next
    // beginFrame.
    if (shm_) {
        int w = 0, h = 0;
        windowPixels(window_, w, h);
        return w;
    }
    if (const SDL_Surface* s = windowSurface()) return s->w;
    return buffer_.raster().width();
}

int Display::height() const {
    if (shm_) {
        int w = 0, h = 0;
        windowPixels(window_, w, h);
        return h;
    }
    if (const SDL_Surface* s = windowSurface()) return s->h;
    return buffer_.raster().height();
}

std::string Display::deviceName() const {
    return "software";
}

void Display::present() {
    if (!window_) return;
    if (shm_) {
        shm_->present();
        return;
    }
    SDL_Surface* target = windowSurface();
    if (!target) return;
    // When the frame was drawn straight into the surface there is nothing to copy, only the update
    // below.
    if (ownBuffer_) {
        // A window surface of another pixel format: SDL converts the frame into it.
        Raster& f = buffer_.raster();
        // Wraps the buffer's pixels without copying them, so freeing this surface leaves the
        // buffer intact.
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(f.row(0)), f.width(), f.height(), 32,
                                               f.width() * 4, SDL_PIXELFORMAT_XRGB8888);
        if (from) {
            SDL_BlitSurface(from, nullptr, target, nullptr);
            SDL_FreeSurface(from);
        }
    }
    SDL_UpdateWindowSurface(window_);
}

std::vector<uint32_t> Display::readPixels() {
    const Raster& f = frame_;
    // Rows are packed without padding, whatever the frame's pitch. Widening before the
    // multiplication keeps the size from overflowing int.
    std::vector<uint32_t> out(static_cast<size_t>(f.width()) * f.height());
    for (int y = 0; y < f.height(); ++y) {
        const uint32_t* row = f.row(y);
        for (int x = 0; x < f.width(); ++x)
            out[static_cast<size_t>(y) * f.width() + x] = row[x] & 0x00FFFFFFu;
    }
    return out;
}

uint64_t Display::hash() {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : readPixels()) {
        // Feeds the bytes lowest first by shifting, so the result does not depend on the machine's
        // byte order: 0x00112233 goes in as 33, 22, 11, 00.
        for (int i = 0; i < 4; ++i) {
            h ^= (p >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

bool Display::savePng(const std::string& path) {
    const int w = frame_.width(), h = frame_.height();
    // The surface below points into this vector, which must therefore outlive it.
    std::vector<uint32_t> pixels = readPixels();
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_XRGB8888);
    if (!s) {
        logError(std::string("cannot save screenshot ") + path + ": " + SDL_GetError());
        return false;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. An error here is not checked, since the save then
    // fails and gets logged.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) logError("cannot save screenshot " + path + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace gloam

#include "engine/render/ShmPresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

#include "engine/core/Log.h"

namespace gloam {

struct ShmPresenter::X {
    ::Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completion = 0;  // event type of "the server has read the image"
    XShmSegmentInfo shm{};
    XImage* image = nullptr;
    bool attached = false;
};

namespace {
// X reports a refused attach asynchronously; it is caught around the one request that can be refused.
bool g_shmRefused = false;
int noteShmError(::Display*, XErrorEvent*) {
    g_shmRefused = true;
    return 0;
}
}  // namespace

ShmPresenter::ShmPresenter() : x_(std::make_unique<X>()) {}

ShmPresenter::~ShmPresenter() {
    destroy();
    if (x_->gc) XFreeGC(x_->display, x_->gc);
    if (x_->display) XCloseDisplay(x_->display);
}

std::unique_ptr<ShmPresenter> ShmPresenter::open(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    std::unique_ptr<ShmPresenter> p(new ShmPresenter());
    X& x = *p->x_;
    // A connection of its own: SDL reads every event on its connection and would swallow the server's
    // "image read" notices.
    x.display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!x.display || !XShmQueryExtension(x.display)) return nullptr;
    x.window = info.info.x11.window;
    // The window's own visual decides how its pixels are read; SDL gives a DirectColor one an identity
    // colour map, so either kind shows 0x00RRGGBB as it is.
    XWindowAttributes a;
    if (!XGetWindowAttributes(x.display, x.window, &a) || !a.visual ||
        (a.visual->c_class != TrueColor && a.visual->c_class != DirectColor) ||
        a.visual->red_mask != 0x00FF0000ul || a.visual->green_mask != 0x0000FF00ul ||
        a.visual->blue_mask != 0x000000FFul || (a.depth != 24 && a.depth != 32))
        return nullptr;
    x.visual = a.visual;
    x.depth = a.depth;
    XGCValues values;
    values.graphics_exposures = False;
    x.gc = XCreateGC(x.display, x.window, GCGraphicsExposures, &values);
    x.completion = XShmGetEventBase(x.display) + ShmCompletion;
    if (!x.gc || !p->create(width, height)) return nullptr;
    return p;
}

bool ShmPresenter::create(int width, int height) {
    X& x = *x_;
    x.image = XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, nullptr, &x.shm,
                              static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!x.image) return false;
    if (x.image->bits_per_pixel != 32 || x.image->bytes_per_line != width * 4 ||
        x.image->byte_order != (SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst)) {
        destroy();
        return false;
    }
    x.shm.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(x.image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (x.shm.shmid < 0) {
        destroy();
        return false;
    }
    x.shm.shmaddr = x.image->data = static_cast<char*>(shmat(x.shm.shmid, nullptr, 0));
    if (x.shm.shmaddr == reinterpret_cast<char*>(-1)) {
        x.shm.shmaddr = x.image->data = nullptr;
        destroy();
        return false;
    }
    x.shm.readOnly = False;
    g_shmRefused = false;
    XErrorHandler before = XSetErrorHandler(noteShmError);
    const bool sent = XShmAttach(x.display, &x.shm) != 0;
    XSync(x.display, False);
    XSetErrorHandler(before);
    x.attached = sent && !g_shmRefused;
    // Gone with its last user (this process or the server), even after a crash.
    shmctl(x.shm.shmid, IPC_RMID, nullptr);
    if (!x.attached) {
        destroy();
        return false;
    }
    std::memset(x.image->data, 0, static_cast<size_t>(x.image->bytes_per_line) * height);
    pixels_ = reinterpret_cast<uint32_t*>(x.image->data);
    width_ = width;
    height_ = height;
    return true;
}

void ShmPresenter::destroy() {
    X& x = *x_;
    waitIdle();
    if (x.attached) {
        XShmDetach(x.display, &x.shm);
        XSync(x.display, False);
        x.attached = false;
    }
    if (x.shm.shmaddr) shmdt(x.shm.shmaddr);
    x.shm.shmaddr = nullptr;
    if (x.image) {
        x.image->data = nullptr;
        XDestroyImage(x.image);
        x.image = nullptr;
    }
    pixels_ = nullptr;
    width_ = height_ = 0;
}

void ShmPresenter::waitIdle() {
    while (pending_) {
        // The notice is normally in by now: one read that does not wait finds it, and nothing sleeps.
        // Only a server still busy with the frame is waited for.
        XEventsQueued(x_->display, QueuedAfterReading);
        XEvent e;
        XNextEvent(x_->display, &e);
        if (e.type == x_->completion) pending_ = false;
    }
}

bool ShmPresenter::prepare(int width, int height) {
    waitIdle();
    if (width == width_ && height == height_ && pixels_) return true;
    destroy();
    if (create(width, height)) return true;
    logWarning("display: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
               " frame in shared memory");
    return false;
}

void ShmPresenter::present() {
    if (!pixels_) return;
    // Shown twice without a new frame begun in between: the second waits for the first.
    waitIdle();
    XShmPutImage(x_->display, x_->window, x_->gc, x_->image, 0, 0, 0, 0, static_cast<unsigned>(width_),
                 static_cast<unsigned>(height_), True);
    XFlush(x_->display);
    pending_ = true;
}

}  // namespace gloam

/*
 * Keeps one window's geometry and fullscreen state in step with a small JSON file. SDL passes each
 * event through filter() to handle(), which only notes changes in placement_ or asks for a switch.
 * update() then does the switching and the delayed writing from the frame loop. A loaded placement
 * goes in through apply() after construction, because the constructor first fills placement_ from
 * the live window.
 */
#include "app/WindowState.h"

#include <SDL.h>

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "platform/AtomicFile.h"

namespace gloam {

namespace {
// A drag or a resize sends many events; the file is written once the window has kept still this long.
constexpr unsigned kSettleMs = 500;

// Return counts only with Alt held, either one, so a plain Return still reaches the menus.
bool isFullscreenKey(const SDL_KeyboardEvent& k) {
    return k.keysym.sym == SDLK_F11 ||
           ((k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT) != 0);
}
}  // namespace

std::string WindowPlacement::describe() const {
    std::string s = std::to_string(width) + "x" + std::to_string(height);
    if (x && y) s += " at " + std::to_string(*x) + "," + std::to_string(*y);
    return s + (fullscreen ? " fullscreen" : " windowed");
}

std::optional<WindowPlacement> loadWindowPlacement(const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        text = atomic_file::read(file, 64 * 1024);
    } catch (const std::exception& e) {
        logWarning(std::string("window: cannot read ") + file.string() + ": " + e.what());
        return std::nullopt;
    }
    if (!text) return std::nullopt;
    auto bad = [&](const std::string& why) -> std::optional<WindowPlacement> {
        logWarning("window: " + file.string() + " " + why + "; opening the default window");
        return std::nullopt;
    };
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next test.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return bad("is not a window placement");
    WindowPlacement p;
    // A missing key succeeds and leaves the output unset; only a present but unusable value fails.
    // The range is tested as long long before narrowing to int: -1920, a monitor to the left,
    // passes and 100001 does not.
    auto integer = [&](const char* key, std::optional<int>& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_number_integer() || std::abs(j[key].get<long long>()) > 100000) return false;
        out = j[key].get<int>();
        return true;
    };
    std::optional<int> w, h;
    if (!integer("width", w) || !integer("height", h) || !integer("x", p.x) || !integer("y", p.y))
        return bad("has a number out of range");
    // Unlike the position, the size is required: a file without width or height is refused here.
    if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) return bad("has no usable size");
    p.width = *w;
    p.height = *h;
    // Half a position is no position: x = 40 without y drops both, and apply() centres the window.
    if (p.x.has_value() != p.y.has_value()) p.x = p.y = std::nullopt;
    if (j.contains("fullscreen")) {
        if (!j["fullscreen"].is_boolean()) return bad("has a fullscreen flag that is not true or false");
        p.fullscreen = j["fullscreen"].get<bool>();
    }
    return p;
}

bool saveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p) {
    nlohmann::json j{{"version", 1}, {"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}};
    // Left out rather than written as zero, so an unset position reads back as unset.
    if (p.x && p.y) j["x"] = *p.x, j["y"] = *p.y;
    try {
        std::filesystem::create_directories(file.parent_path());
        atomic_file::write(file, j.dump(2) + "\n");
        return true;
    } catch (const std::exception& e) {
        logWarning(std::string("window: cannot save ") + file.string() + ": " + e.what());
        return false;
    }
}

WindowState::WindowState(SDL_Window* window, std::filesystem::path file)
    : window_(window), file_(std::move(file)) {
    SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    placement_.x = x;
    placement_.y = y;
    // SDL keeps this raw pointer until the destructor clears it, so the object must stay at one
    // address.
    SDL_SetEventFilter(&WindowState::filter, this);
}

WindowState::~WindowState() {
    // Detached first, so no event can reach this object while it is being destroyed; the last
    // change is then written without waiting for it to settle.
    SDL_SetEventFilter(nullptr, nullptr);
    flush();
}

void WindowState::apply(const WindowPlacement& p) {
    // Stored before the SDL calls: when fullscreen is already true here, handle() ignores the
    // desktop-sized events of the switch below and the windowed size survives.
    placement_ = p;
    SDL_SetWindowSize(window_, p.width, p.height);
    bool onScreen = false;
    if (p.x && p.y) {
        // On a 1920x1080 display at 0,0, a 1280x720 window at 1800,40 overlaps by 120 pixels and
        // stays; at 1850,40 only 70 show, so it is centred. One display with enough overlap is
        // sufficient.
        const SDL_Rect r{*p.x, *p.y, p.width, p.height};
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds, overlap;
            // Enough of the title bar must show for the player to grab it.
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&r, &bounds, &overlap) &&
                overlap.w >= 100 && overlap.h >= 50)
                onScreen = true;
        }
    }
    if (onScreen)
        SDL_SetWindowPosition(window_, *p.x, *p.y);
    else
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    if (p.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    logEvent("window", "restored " + p.describe());
}

void WindowState::toggleFullscreen() {
    const bool on = !placement_.fullscreen;
    // placement_.fullscreen changes only after SDL succeeds, so a refused switch leaves the state
    // true to the window. On the way back to a window it is still true during this call, and sizes
    // reported meanwhile do not overwrite the ones restored below.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning(std::string("window: cannot switch to ") + (on ? "fullscreen: " : "a window: ") +
                   SDL_GetError());
        return;
    }
    placement_.fullscreen = on;
    if (!on) {
        // Some window managers forget the size a window had before it filled the screen.
        SDL_SetWindowSize(window_, placement_.width, placement_.height);
        if (placement_.x && placement_.y) SDL_SetWindowPosition(window_, *placement_.x, *placement_.y);
    }
    dirty_ = true;
    changedAt_ = SDL_GetTicks();
    logEvent("window", placement_.describe());
}

void WindowState::update() {
    if (toggleWanted_) {
        toggleWanted_ = false;
        toggleFullscreen();
    }
    // Unsigned subtraction survives the tick counter's wrap: a change at 4294967000 seen at 300
    // gives 596 ms, which is past the limit.
    if (dirty_ && SDL_GetTicks() - changedAt_ >= kSettleMs) flush();
}

void WindowState::flush() {
    if (!dirty_) return;
    // Cleared before the write, so a folder that cannot be written warns once per change instead
    // of every frame.
    dirty_ = false;
    saveWindowPlacement(file_, placement_);
}

int WindowState::filter(void* self, SDL_Event* event) {
    // SDL drops an event when its filter returns 0 and queues it on 1.
    return static_cast<WindowState*>(self)->handle(*event) ? 1 : 0;
}

bool WindowState::handle(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        if (!isFullscreenKey(e.key)) return true;
        // Only a request: the switch waits for update(), outside SDL's event delivery. Repeats are
        // swallowed too, so holding the key switches once.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) toggleWanted_ = true;
        return false;
    }
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_)) return true;
    // Only the windowed geometry is kept: the whole screen's size says nothing about the window to come back
    // to.
    const bool windowed =
        (SDL_GetWindowFlags(window_) &
         (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) == 0;
    if (windowed && !placement_.fullscreen) {
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            placement_.width = e.window.data1;
            placement_.height = e.window.data2;
            dirty_ = true;
            changedAt_ = SDL_GetTicks();
        } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
            placement_.x = e.window.data1;
            placement_.y = e.window.data2;
            dirty_ = true;
            changedAt_ = SDL_GetTicks();
        }
    }
    return true;
}

}  // namespace gloam

#pragma once
// The game window's place on the desktop, kept across runs in the player's configuration folder, and the
// desktop habits around it: F11 and Alt+Return switch between a window and the whole screen.
#include <filesystem>
#include <optional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace gloam {

struct WindowPlacement {
    int width = 1280, height = 720;  // of the window when not on the whole screen, in pixels
    std::optional<int> x, y;         // top-left on the desktop; unset: centred
    bool fullscreen = false;         // the whole desktop (no mode change)

    bool operator==(const WindowPlacement&) const = default;
    // "1280x720 at 40,30 windowed": the --log line's details.
    std::string describe() const;
};

// The placement file: read back exactly as written; a missing file is nullopt, and a damaged one is nullopt
// after a warning naming it (the game then opens its default window).
std::optional<WindowPlacement> loadWindowPlacement(const std::filesystem::path& file);
// Written atomically; false after a warning when the folder cannot be written.
bool saveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);

// Follows one window: its windowed size and place as the player changes them, the fullscreen keys, and the
// file they are kept in. The keys are taken out of SDL's queue, so Alt+Return never also presses a menu
// button.
class WindowState {
  public:
    WindowState(SDL_Window* window, std::filesystem::path file);
    ~WindowState();
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

    // Puts the window where the placement says (a place off every screen is replaced by the centre).
    void apply(const WindowPlacement& placement);
    // Once a frame: carries out a pending switch and saves a changed placement once it has settled.
    void update();
    // Saves now if anything changed (at exit).
    void flush();
    void toggleFullscreen();
    const WindowPlacement& placement() const { return placement_; }

  private:
    static int filter(void* self, SDL_Event* event);
    bool handle(const SDL_Event& e);

    SDL_Window* window_;
    std::filesystem::path file_;
    WindowPlacement placement_;
    bool toggleWanted_ = false;
    bool dirty_ = false;
    unsigned changedAt_ = 0;  // SDL ticks of the last change, so a drag is saved once, at its end
};

}  // namespace gloam

#pragma once
// Where frames go: a window on the desktop, or (headless) a software surface in memory. Both draw through one
// SDL_Renderer, so the 3D pass and the UI use the same code whichever it is.
//
// A frame: the render system draws, the UI draws on top, then the program may savePng (before present: an
// accelerated back buffer is undefined after presenting) and calls present().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace gloam {

class Display {
  public:
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // A resizable window. Picks SDL's software path (framebuffer acceleration off) unless OpenGL is a real
    // GPU; GLOAM_RENDER=software|accelerated overrides the choice. Returns null and fills error when there is
    // no display to open a window on (no crash, no fallback to an invisible window).
    static std::unique_ptr<Display> createWindow(const std::string& title, int width, int height,
                                                 std::string& error);
    // An XRGB8888 surface of that size with SDL's software renderer: pixel-identical from run to run.
    static std::unique_ptr<Display> createHeadless(int width = 1280, int height = 720);
    // True when a window could be opened (a real video driver, not SDL's offscreen or dummy fallback).
    static bool windowAvailable(std::string* why = nullptr);

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool isHeadless() const { return window_ == nullptr; }
    // Output size in pixels (a window's changes when it is resized).
    int width() const;
    int height() const;
    // "software", "opengl" ... : the renderer SDL drives.
    std::string deviceName() const;

    // Shows the frame in the window; headless it only finishes the queued drawing.
    void present();
    // Writes the current frame as a PNG (XRGB, opaque). Returns false and logs why on failure.
    bool savePng(const std::string& path);
    // The current frame as 0x00RRGGBB pixels, row-major from the top-left.
    std::vector<uint32_t> readPixels();
    // FNV-1a of the frame's pixels: equal frames, equal hashes.
    uint64_t hash();

  private:
    Display() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    bool videoInit_ = false;
};

}  // namespace gloam

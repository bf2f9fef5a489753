#pragma once
// Where frames go: a window on the desktop, or (headless) a frame in memory. Both are drawn by the engine's
// own rasteriser into 0x00RRGGBB pixels (memory the X server reads the window from, or else the window's own
// surface when its format allows, so nothing is copied), so the 3D pass and the UI use the same code
// whichever it is, and headless frames are what a window shows.
//
// A frame: the render system calls beginFrame() and draws, the UI draws on top, then the program may savePng
// and calls present().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Raster.h"

struct SDL_Window;
struct SDL_Surface;

namespace gloam {

class ShmPresenter;

class Display {
  public:
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // A resizable window. Its frames reach the screen without OpenGL (framebuffer acceleration off) unless
    // OpenGL is a real GPU; GLOAM_RENDER=software|accelerated overrides the choice. Returns null and fills
    // error when there is no display to open a window on (no crash, no fallback to an invisible window).
    static std::unique_ptr<Display> createWindow(const std::string& title, int width, int height,
                                                 std::string& error);
    // A frame of that size in memory: pixel-identical from run to run.
    static std::unique_ptr<Display> createHeadless(int width = 1280, int height = 720);
    // True when a window could be opened (a real video driver, not SDL's offscreen or dummy fallback).
    static bool windowAvailable(std::string* why = nullptr);

    // Starts a frame: the window's surface may have been replaced by a resize. Returns what to draw into.
    Raster& beginFrame();
    // The frame being drawn (valid after beginFrame()).
    Raster& frame() { return frame_; }
    SDL_Window* window() const { return window_; }
    bool isHeadless() const { return window_ == nullptr; }
    // Output size in pixels (a window's changes when it is resized).
    int width() const;
    int height() const;
    // How frames are drawn ("software": the engine's rasteriser).
    std::string deviceName() const;

    // Shows the frame in the window; headless it does nothing.
    void present();
    // Writes the current frame as a PNG (XRGB, opaque). Returns false and logs why on failure.
    bool savePng(const std::string& path);
    // The current frame as 0x00RRGGBB pixels, row-major from the top-left.
    std::vector<uint32_t> readPixels();
    // FNV-1a of the frame's pixels: equal frames, equal hashes.
    uint64_t hash();

  private:
    Display() = default;
    SDL_Surface* windowSurface() const;
    SDL_Window* window_ = nullptr;
    // Shows the window's frames when the X server shares memory with us; else SDL's window surface does.
    std::unique_ptr<ShmPresenter> shm_;
    RasterBuffer buffer_;  // headless frame, or a window's when its surface has another pixel format
    bool ownBuffer_ = true;
    Raster frame_;
    bool videoInit_ = false;
};

}  // namespace gloam

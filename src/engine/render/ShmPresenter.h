#pragma once
// Shows a window's frames on an X server through shared memory, on a connection of its own. SDL's window
// surface waits for the server to finish reading each frame as it is shown (a round trip, and a sleep and a
// wake-up, every frame); here the frame is handed over and the wait moves to the start of the next frame,
// by which time the server has long since said it is done, so nothing blocks.
//
// Kept apart from the rest of the engine (and out of its batched compilation) because the X headers define
// names such as None and KeyCode as macros and types.
#include <cstdint>
#include <memory>

struct SDL_Window;

namespace gloam {

class ShmPresenter {
  public:
    // Null when the window is not on an X server this process shares memory with, or its pixels are not
    // 0x00RRGGBB; the caller then shows frames through SDL.
    static std::unique_ptr<ShmPresenter> open(SDL_Window* window, int width, int height);
    ~ShmPresenter();
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    // Waits until the server has read the last frame shown, so the pixels may be drawn again; then, when the
    // size differs, makes the frame that size. False when a frame of that size cannot be made (the
    // presenter is then unusable).
    bool prepare(int width, int height);
    uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return width_; }  // in pixels
    // Hands the frame to the server without waiting for it to be read.
    void present();

  private:
    struct X;
    ShmPresenter();
    bool create(int width, int height);
    void destroy();
    void waitIdle();

    std::unique_ptr<X> x_;
    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
    bool pending_ = false;
};

}  // namespace gloam

#pragma once
// A CPU-side RGBA image that engine parts draw into (video frames, pictures) and the UI shows. The UI makes
// its drawable copy again whenever version changes.
#include <cstdint>
#include <string>
#include <vector>

namespace gloam {

class Texture {
  public:
    Texture() = default;
    Texture(int width, int height) { resize(width, height); }

    std::string name;  // asset name when loaded from a file
    int width() const { return width_; }
    int height() const { return height_; }
    // Row-major, 4 bytes a pixel in R, G, B, A order.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& editPixels() {
        ++version_;
        return pixels_;
    }
    void resize(int width, int height) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
        ++version_;
    }
    void fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
            pixels_[i] = r;
            pixels_[i + 1] = g;
            pixels_[i + 2] = b;
            pixels_[i + 3] = a;
        }
        ++version_;
    }
    // Bumped on every change; a drawable copy made before is stale when it differs.
    uint64_t version() const { return version_; }

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace gloam

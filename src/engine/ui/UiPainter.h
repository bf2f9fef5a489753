#pragma once
// Draws the UI into the frame's raster: flat and textured rectangles, partial fills, rounded corners (drawn
// once into cached images with smooth edges) and cached text images. UI coordinates (origin bottom-left, y
// up) are flipped to the frame's rows here and nowhere else. Images made from textures and rendered texts
// are kept until their owner dies or they go unused for a while.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Raster.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace gloam {

class Texture;

// A drawable image and the runs of its transparent and opaque texels, found once whenever it is made, so
// drawing it skips what it would leave unchanged.
struct PaintedImage {
    RasterImage pixels;
    ImageRuns runs;

    PaintedImage() = default;
    explicit PaintedImage(RasterImage made) : pixels(std::move(made)), runs(pixels) {}
    bool empty() const { return pixels.empty(); }
};

// The coverage (0..255 a pixel, rows of w) of a w x h rectangle with corners of the given radius: one pixel
// of soft edge; with an outline above 0 only a band that wide inside the edge.
std::vector<uint8_t> roundedCoverage(int w, int h, int radius, int outline);

struct UiShape {
    UiRect rect;  // screen pixels, y up
    Color color = Color::white();
    const PaintedImage* image = nullptr;  // null: flat colour
    Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};      // image part: x, y (from the bottom), width, height
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float cornerRadius = 0.0f;  // pixels
    float outline = 0.0f;       // pixels; above 0 a flat shape is only a band this wide inside its edge
};

class UiPainter {
  public:
    UiPainter() = default;
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Starts a frame drawn into target; end() drops what went unused.
    void begin(Raster& target);
    void end();

    void drawShape(const UiShape& shape);
    // Draws a text image cached for (owner, slot): re-rendered only when request or the colour's RGB changes
    // (opacity alone does not render again). Placed in rect by the request's alignment.
    void drawText(const Object* owner, int slot, const TextSpec& request, const UiRect& rect,
                  const Color& color);
    // The drawable copy of a texture (made again when its version changes); null for null or empty ones.
    const PaintedImage* image(const std::shared_ptr<Texture>& texture);

    // For tests and benchmarks: how many texts were rendered (not just drawn) so far.
    uint64_t textRenders() const { return textRenders_; }
    size_t cachedTexts() const { return texts_.size(); }
    size_t cachedShapes() const { return shapes_.size(); }

  private:
    struct TextEntry {
        Ref<Object> owner;
        TextSpec request;
        uint32_t rgb = 0;  // colour the glyphs were rendered in
        // Glyphs in one colour (what the font renders) are kept as their coverage alone: a quarter of the
        // bytes of the image, none for the space between glyphs, and drawn as a shape in that colour. Any
        // other rendering keeps its image.
        CoverageRuns coverage;
        uint32_t glyphRgb = 0;
        PaintedImage image;
        uint64_t lastUsed = 0;
    };
    struct ImageEntry {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        PaintedImage image;
        uint64_t lastUsed = 0;
    };
    // A rounded shape's coverage, whatever its colour.
    struct ShapeKey {
        int w = 0, h = 0, radius = 0, outline = 0;
        auto operator<=>(const ShapeKey&) const = default;
    };
    struct ShapeEntry {
        CoverageRuns coverage;
        uint64_t lastUsed = 0;
    };
    // Keeps rendered glyphs as coverage when they are all one colour, else as an image.
    static void keepGlyphs(TextEntry& e, RasterImage glyphs);
    void roundedFlat(const UiShape& s, float radius);
    const CoverageRuns& shapeCoverage(const ShapeKey& key);
    // Triangles from the centre: radial fills and rounded textured shapes.
    void fan(const UiShape& s, float radius);
    // A UI rectangle (y up) as frame pixels (y down), edges rounded to whole pixels.
    SDL_Rect pixels(const UiRect& r) const;

    Raster* target_ = nullptr;
    int screenHeight_ = 0;
    uint64_t frame_ = 0;
    uint64_t textRenders_ = 0;
    std::map<std::pair<const Object*, int>, TextEntry> texts_;
    std::map<const Texture*, ImageEntry> images_;
    std::map<ShapeKey, ShapeEntry> shapes_;
};

}  // namespace gloam

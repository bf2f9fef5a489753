#pragma once
// Draws the UI into an SDL_Renderer: flat and textured rectangles, partial fills, rounded corners and cached
// text images. UI coordinates (origin bottom-left, y up) are flipped to SDL's rows here and nowhere else.
// Uploaded textures and rendered texts are kept until their owner dies or they go unused for a while. The
// SDL textures belong to the renderer: destroying the painter leaves them to it (SDL_DestroyRenderer frees
// them), so the painter may outlive or predecease its renderer safely.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <SDL_rect.h>

#include "engine/core/Object.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace gloam {

class Texture;

struct UiShape {
    UiRect rect;  // screen pixels, y up
    Color color = Color::white();
    SDL_Texture* texture = nullptr;   // null: flat colour
    Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // texture part: x, y (from the bottom), width, height
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float cornerRadius = 0.0f;  // pixels
};

class UiPainter {
  public:
    explicit UiPainter(SDL_Renderer* renderer);
    ~UiPainter() = default;
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // Starts a frame on a screen of this height (pixels); end() drops what went unused.
    void begin(int screenHeight);
    void end();

    void drawShape(const UiShape& shape);
    // Draws a text image cached for (owner, slot): re-rendered only when request or the colour's RGB changes
    // (opacity alone does not render again). Placed in rect by the request's alignment.
    void drawText(const Object* owner, int slot, const TextSpec& request, const UiRect& rect,
                  const Color& color);
    // The uploaded copy of a texture (re-uploaded when its version changes); null for null or empty ones.
    SDL_Texture* texture(const std::shared_ptr<Texture>& texture);

    // For tests and benchmarks: how many texts were rendered (not just drawn) so far.
    uint64_t textRenders() const { return textRenders_; }
    size_t cachedTexts() const { return texts_.size(); }

  private:
    struct TextEntry {
        Ref<Object> owner;
        TextSpec request;
        uint32_t rgb = 0;  // colour the glyphs were rendered in
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    void roundedFlat(const UiShape& s, float radius);
    // Triangles from the centre: radial fills and rounded textured shapes.
    void fan(const UiShape& s, float radius);
    SDL_Renderer* renderer_;
    std::vector<SDL_FRect> rows_;  // scratch for rounded shapes
    int screenHeight_ = 0;
    uint64_t frame_ = 0;
    uint64_t textRenders_ = 0;
    std::map<std::pair<const Object*, int>, TextEntry> texts_;
    std::map<const Texture*, TextureEntry> textures_;
};

}  // namespace gloam

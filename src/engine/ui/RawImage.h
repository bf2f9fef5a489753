#pragma once
// A texture shown as it is, tinted by the colour: the video player's target, the title picture, glow frames.
#include <memory>

#include "engine/ui/Graphic.h"

namespace gloam {

class Texture;

class RawImage : public Graphic {
  public:
    static void reflect(Reflector<RawImage>& r);

    std::shared_ptr<Texture>
        texture;  // the picture; null draws the colour alone; redrawn from it when it changes
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // part shown: x, y (from the bottom), width, height in 0..1

    void draw(UiPainter& painter, const UiDrawItem& item) override;
};

}  // namespace gloam

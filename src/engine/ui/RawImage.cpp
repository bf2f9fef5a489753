/*
 * Draws the chosen part of a texture over the whole rectangle by filling one UiShape, in the faded
 * and tinted colour that Graphic supplies.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/UiPainter.h"

namespace gloam {

void RawImage::reflect(Reflector<RawImage>& r) {
    r.base<Graphic>().field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

void RawImage::draw(UiPainter& painter, const UiDrawItem& item) {
    UiShape shape;
    shape.rect = item.screenRect;
    shape.color = displayedColor();
    shape.image = painter.image(texture);
    shape.uv = uvRect;
    painter.drawShape(shape);
}

}  // namespace gloam

/*
 * Turns the image's fields into one UiShape and hands it to the painter, with the colour already
 * faded and tinted by Graphic.
 */
#include "engine/ui/Image.h"

#include "engine/render/Texture.h"
#include "engine/ui/UiPainter.h"

namespace gloam {

void Image::reflect(Reflector<Image>& r) {
    r.base<Graphic>()
        .field("texture", &Image::texture)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("cornerRadius", &Image::cornerRadius);
}

void Image::draw(UiPainter& painter, const UiDrawItem& item) {
    UiShape shape;
    shape.rect = item.screenRect;
    shape.color = displayedColor();
    shape.image = painter.image(texture);
    shape.fill = fillMethod;
    shape.fillAmount = fillAmount;
    shape.fillOrigin = fillOrigin;
    shape.fillClockwise = fillClockwise;
    // One radius serves both axes, so the smaller scale is used: radius 10 at scale (2, 1.5)
    // becomes 15 pixels.
    shape.cornerRadius = cornerRadius * std::min(item.pixelScale.x, item.pixelScale.y);
    painter.drawShape(shape);
}

}  // namespace gloam

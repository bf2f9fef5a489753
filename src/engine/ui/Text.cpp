#include "engine/ui/Text.h"

#include "engine/ui/UiPainter.h"

namespace gloam {

void Text::reflect(Reflector<Text>& r) {
    r.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap);
}

void Text::draw(UiPainter& painter, const UiDrawItem& item) {
    if (text.empty()) return;
    // Kept between draws: assigning a text into it reuses its storage, so drawing allocates nothing.
    thread_local TextSpec request;
    request.text = text;
    request.pixelSize = static_cast<int>(std::lround(fontSize * std::abs(item.pixelScale.y)));
    request.style = fontStyle;
    request.align = alignment;
    request.wrapWidth = wrap ? static_cast<int>(std::lround(item.screenRect.size.x)) : 0;
    painter.drawText(this, 0, request, item.screenRect, displayedColor());
}

}  // namespace gloam

#include "level/popup.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace gloam {

void popup::reflect(Reflector<popup>& r) {
    (void)r;
}

void popup::awake() {
    rect = node().getComponent<RectTransform>();
    text = node().getComponent<Text>();
}

void popup::onEnable() {
    if (rect) rect->anchoredPosition.y = kStartY;
    if (text) text->color = text->color.withAlpha(1.0f);
}

void popup::update() {
    if (!rect) return;
    if (rect->anchoredPosition.y > kEndY) world().destroy(&node());
    rect->anchoredPosition.y += (kGoalY - rect->anchoredPosition.y) * 0.01f;
    if (text) text->crossFadeColor(text->color.withAlpha(0.0f), kFadeSeconds, false);
}

}  // namespace gloam

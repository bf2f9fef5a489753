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
    texts_.clear();
    for (Text* t : node().getComponentsInChildren<Text>(true)) texts_.push_back(t);
    text = node().getComponent<Text>();
    if (!text && !texts_.empty()) text = texts_.back().get();
}

void popup::onEnable() {
    if (rect) rect->anchoredPosition.y = kStartY;
    for (const Ref<Text>& t : texts_)
        if (t) t->color = t->color.withAlpha(1.0f);
}

void popup::update() {
    if (!rect) return;
    if (rect->anchoredPosition.y > kEndY) world().destroy(&node());
    rect->anchoredPosition.y += (kGoalY - rect->anchoredPosition.y) * 0.01f;
    // The dark copy behind fades twice as fast, so it never lingers as a smudge once the words are faint.
    for (const Ref<Text>& t : texts_)
        if (t)
            t->crossFadeColor(t->color.withAlpha(0.0f), t == text ? kFadeSeconds : kFadeSeconds / 2, false);
}

}  // namespace gloam

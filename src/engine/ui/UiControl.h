#pragma once
// One on-screen control as the layout code sees it: the rectangle and the graphic of an element, with its
// anchored position, size and colour read and written together (the saved control layouts use it). A control
// whose element is gone reads zeros and ignores writes, so a missing reference skips the step.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace gloam {

class UiControl {
  public:
    UiControl() = default;
    // The graphic and the rectangle on its node.
    explicit UiControl(Graphic* graphic);
    UiControl(RectTransform* rect, Graphic* graphic);

    bool isValid() const { return rect_ && graphic_; }
    RectTransform* rect() const { return rect_.get(); }
    Graphic* graphic() const { return graphic_.get(); }

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(const Vec2& p);
    // Width and height in canvas units.
    Vec2 size() const;
    void setSize(const Vec2& s);
    Color color() const;
    void setColor(const Color& c);
    float alpha() const { return color().a; }

    // All three at once: anchored position, size, and white at this opacity.
    void apply(const Vec2& anchoredPosition, const Vec2& size, float alpha);

    bool operator==(const UiControl& o) const { return rect_ == o.rect_ && graphic_ == o.graphic_; }

  private:
    Ref<RectTransform> rect_;
    Ref<Graphic> graphic_;
};

}  // namespace gloam

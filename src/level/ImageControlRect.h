#pragma once
// A UI image with its rectangle, seen as a control whose saved layout (btnset) can be applied or captured.
// A missing image reads zeros and ignores writes, so an unset HUD reference skips its layout.
#include "data/btnset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiControl.h"  // needs the two above complete

namespace gloam {

class Image;

class ImageControlRect final : public ControlRect {
  public:
    explicit ImageControlRect(Image* image);

    Vec2 anchoredPosition() const override { return control_.anchoredPosition(); }
    void setAnchoredPosition(const Vec2& p) override { control_.setAnchoredPosition(p); }
    Vec2 size() const override { return control_.size(); }
    void setSize(const Vec2& s) override { control_.setSize(s); }
    Color color() const override { return control_.color(); }
    void setColor(const Color& c) override { control_.setColor(c); }

  private:
    UiControl control_;
};

// Lays a control out from the layout saved under key. A layout never saved (or set aside as damaged) would
// read as all zeros: a control of no size and no opacity. Such a control keeps the layout it has, with a
// warning. An unset image skips it.
void applySavedLayout(const char* key, Image* control);
// The joystick from "stick": its frame as applySavedLayout, its knob at two thirds of the size.
void applySavedStickLayout(Image* stick, Image* knob);

}  // namespace gloam

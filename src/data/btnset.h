#pragma once
// The layout of one on-screen control, saved under "jumpbtn", "actbtn", "pausebtn", "stick" and their
// "...def" factory copies.
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct btnset {
    Vec3 anchoredPosition{0.0f};  // canvas units; x and y used, z written as 0 and ignored
    Vec3 scale{0.0f};     // the control's size on its canvas (width, height), not a scale factor; z is 0
    float transp = 0.0f;  // opacity: the alpha of the control's colour, 0..1

    static void reflect(Reflector<btnset>& r) {
        r.field("anchoredPosition", &btnset::anchoredPosition)
            .field("scale", &btnset::scale)
            .field("transp", &btnset::transp);
    }
};

// What a control offers to have a layout applied or captured. The UI's rectangle-and-image pair implements
// it.
class ControlRect {
  public:
    virtual ~ControlRect() = default;
    virtual Vec2 anchoredPosition() const = 0;
    virtual void setAnchoredPosition(const Vec2& p) = 0;
    virtual Vec2 size() const = 0;
    virtual void setSize(const Vec2& s) = 0;
    virtual Color color() const = 0;
    virtual void setColor(const Color& c) = 0;
};

// Anchored position (x, y), size (scale.x, scale.y), colour white with alpha transp.
void applyBtnset(const btnset& layout, ControlRect& control);
// The joystick: its background as applyBtnset; its knob takes the same colour and two thirds of the size, and
// keeps the position the scene gave it.
void applyStickBtnset(const btnset& layout, ControlRect& stick, ControlRect& knob);
// The layout editor's save: (anchored x, anchored y, 0), (width, height, 0), the colour's alpha.
btnset captureBtnset(const ControlRect& control);

}  // namespace gloam

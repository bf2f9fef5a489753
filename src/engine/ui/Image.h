#pragma once
// A flat or textured rectangle: panels, buttons, joystick rings, faders, portraits. It can be partly filled
// (progress bars, radial timers) and have rounded corners.
#include <array>
#include <memory>
#include <utility>

#include "engine/ui/Graphic.h"

namespace gloam {

class Texture;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::array values = {
        std::pair{FillMethod::None, "None"}, std::pair{FillMethod::Horizontal, "Horizontal"},
        std::pair{FillMethod::Vertical, "Vertical"}, std::pair{FillMethod::Radial360, "Radial360"}};
};

class Image : public Graphic {
  public:
    static void reflect(Reflector<Image>& r);

    std::shared_ptr<Texture> texture;  // optional picture, tinted by color; null draws the flat colour
    FillMethod fillMethod = FillMethod::None;  // None ignores fillAmount
    float fillAmount = 1.0f;                   // 0..1 of the image shown when a fill method is set
    int fillOrigin = 0;                        // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
                                               // Radial360: 0 top, 1 right, 2 bottom, 3 left
    bool fillClockwise = true;                 // Radial360 direction
    float cornerRadius = 0.0f;                 // canvas units; half the shorter side makes a pill or a circle

    void draw(UiPainter& painter, const UiDrawItem& item) override;
};

}  // namespace gloam

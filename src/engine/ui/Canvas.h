#pragma once
// A screen-space UI root: everything below it is laid out in canvas units and drawn over the 3D frame. The
// canvas is scaled from a reference resolution, so a layout made for 1280 x 720 fills any screen; canvases
// draw in sortOrder (higher on top), and the UI drawn last is hit first by the pointer.
#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::array values = {
        std::pair{CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        std::pair{CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}};
};

class Canvas : public Component {
  public:
    static void reflect(Reflector<Canvas>& r);

    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;  // how canvas units map to pixels
    Vec2 referenceResolution{1280.0f,
                             720.0f};  // ScaleWithScreenSize: the screen size the layout was made for
    float matchWidthOrHeight = 0.0f;   // 0 follows the width, 1 the height, between blends them (log scale)
    float scaleFactor = 1.0f;          // ConstantPixelSize: pixels per canvas unit
    int sortOrder = 0;                 // canvases draw from low to high; equal orders keep scene order

    // Screen pixels per canvas unit on a screen of this size (always > 0).
    float scaleFor(const Vec2& screen) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace gloam

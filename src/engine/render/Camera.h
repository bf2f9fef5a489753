#pragma once
// A view into the scene. It looks along its node's forward; the game's cameras usually sit at Euler
// (0, -90, 0), looking along -x with screen right = +z and screen up = +y. The main camera is tagged
// "MainCamera".
#include <array>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/View.h"

namespace gloam {

// What fills the view before the scene is drawn.
enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

template <>
struct EnumNames<CameraClear> {
    static constexpr std::array values = {
        std::pair{CameraClear::Skybox, "Skybox"}, std::pair{CameraClear::SolidColor, "SolidColor"},
        std::pair{CameraClear::DepthOnly, "DepthOnly"}, std::pair{CameraClear::Nothing, "Nothing"}};
};

class Camera : public Component {
  public:
    static void reflect(Reflector<Camera>& r);

    bool orthographic = false;   // parallel projection (the side-scrolling levels); false: perspective
    float orthographicSize = 5;  // half the visible height in world units (orthographic only)
    float fieldOfView = 60;      // vertical, degrees, 1..179 (perspective only)
    float nearClipPlane = 0.3f;  // world units in front of the camera; nearer geometry is cut away
    float farClipPlane = 1000;   // world units; farther geometry is not drawn
    CameraClear clearFlags = CameraClear::Skybox;  // Skybox: vertical gradient skyTopColor -> skyBottomColor
    Color backgroundColor{0.12f, 0.11f, 0.2f, 1};  // the fill of SolidColor
    Color skyTopColor{0.07f, 0.07f, 0.18f, 1};     // twilight: deep blue above ...
    Color skyBottomColor{0.78f, 0.42f, 0.32f, 1};  // ... glowing towards the horizon
    Vec4 rect{0, 0, 1, 1};  // viewport (x, y, width, height) in 0..1 of the screen, y from the bottom
    float depth = 0;        // cameras draw in increasing depth; a later one draws over an earlier one
    LayerMask cullingMask = LayerMask::everything();  // layers this camera draws
    bool renderShadows = true;                        // per-camera shadow switch (the debug panel toggles it)
    bool requiresOpaqueTexture = false;  // per-camera opaque colour texture option; state the pipeline keeps

    // The enabled camera on an active node tagged "MainCamera" (the first such); null when there is none.
    static Camera* main(World& world);

    // Pixel size of this camera's viewport on the current display (the whole display when rect is full).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // World point to screen pixels: x from the left, y from the BOTTOM, z = distance along forward in world
    // units (negative behind the camera).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // Screen pixels (y from the bottom) at view depth z to a world point.
    Vec3 screenToWorldPoint(const Vec3& screen) const;

    // The projection for a viewport of the given target in pixels (the render scale's target, or the
    // display).
    View makeView(int targetWidth, int targetHeight) const;
    PixelRect viewportPixels(int targetWidth, int targetHeight) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace gloam

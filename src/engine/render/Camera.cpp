/*
 * Turns a camera's settings and its node's pose into a pixel rectangle and a View, and maps points
 * between world and screen. The pixel sizes, the aspect, the View and both conversions go through
 * viewportPixels, so they agree on how the viewport is rounded. Enabling a camera registers it
 * with the render system and with interpolation, and disabling it undoes both.
 */
#include "engine/render/Camera.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void Camera::reflect(Reflector<Camera>& r) {
    r.field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("skyTopColor", &Camera::skyTopColor)
        .field("skyBottomColor", &Camera::skyBottomColor)
        .field("rect", &Camera::rect)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("renderShadows", &Camera::renderShadows)
        .field("requiresOpaqueTexture", &Camera::requiresOpaqueTexture);
}

Camera* Camera::main(World& world) {
    if (auto* rs = world.system<RenderSystem>()) {
        // Cameras join this list in onEnable and leave it in onDisable, so it needs no enabled()
        // test, unlike the search below.
        for (Camera* c : rs->cameras())
            if (c->node().compareTag("MainCamera")) return c;
        return nullptr;
    }
    for (Camera* c : world.findObjectsOfType<Camera>())
        if (c->enabled() && c->node().compareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::onEnable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
    world().interpolation().track(
        node());  // a camera following in fixed steps moves as smoothly as its target
}

void Camera::onDisable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
    world().interpolation().untrack(node());
}

namespace {
// The size the camera is shown at: the display's, or the configured size when nothing is drawn.
std::pair<int, int> screenSize(World& world) {
    if (auto* rs = world.system<RenderSystem>()) return {rs->screenWidth(), rs->screenHeight()};
    return {1280, 720};
}
}  // namespace

PixelRect Camera::viewportPixels(int w, int h) const {
    // Both edges are clamped rather than the size, so a rect reaching past the screen is cut: x
    // 0.5 with width 1 on 1280 pixels gives x 640, width 640.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
    PixelRect p;
    p.x = std::round(x0 * w);
    // The width is the distance between rounded edges, so viewports sharing an edge meet exactly.
    // At least one pixel remains, which keeps the divisions by p.w and p.h valid.
    p.w = std::max(1.0f, std::round(x1 * w) - p.x);
    // rect's y counts from the bottom, pixels from the top.
    p.y = std::round((1.0f - y1) * h);
    p.h = std::max(1.0f, std::round((1.0f - y0) * h) - p.y);
    return p;
}

View Camera::makeView(int targetWidth, int targetHeight) const {
    return View(node().position(), node().rotation(), orthographic, orthographicSize, fieldOfView,
                nearClipPlane, farClipPlane, viewportPixels(targetWidth, targetHeight));
}

int Camera::pixelWidth() const {
    auto [w, h] = screenSize(world());
    return static_cast<int>(viewportPixels(w, h).w);
}

int Camera::pixelHeight() const {
    auto [w, h] = screenSize(world());
    return static_cast<int>(viewportPixels(w, h).h);
}

float Camera::aspect() const {
    auto [w, h] = screenSize(world());
    const PixelRect p = viewportPixels(w, h);
    return p.w / p.h;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    auto [w, h] = screenSize(this->world());
    const View v = makeView(w, h);
    const Vec3 vp = v.toView(world);
    Vec2 px;
    // A perspective point at or behind the camera is projected from a tiny positive depth,
    // avoiding a division by zero or a mirrored image. The returned z keeps the real depth, so its
    // sign still tells callers which side it is on.
    if (orthographic || vp.z > 1e-6f)
        px = v.toPixels(vp);
    else
        px = v.toPixels(Vec3(vp.x, vp.y, 1e-6f));
    return {px.x, static_cast<float>(h) - px.y, vp.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    auto [w, h] = screenSize(world());
    const PixelRect p = viewportPixels(w, h);
    const float ndcX = ((screen.x - p.x) / p.w) * 2.0f - 1.0f;
    // Flips y to count from the top, then maps it to +1 at the viewport's top and -1 at its
    // bottom: on a full 720-pixel view, y 720 gives +1.
    const float ndcY = (((static_cast<float>(h) - screen.y) - p.y) / p.h) * -2.0f + 1.0f;
    // In perspective this is the half height at depth 1, scaled by screen.z below: 60 degrees
    // gives about 0.577, so 5.77 at depth 10. An orthographic view has the same extent at every
    // depth.
    float halfH =
        orthographic ? orthographicSize : std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    float halfW = halfH * (p.w / p.h);
    if (!orthographic) {
        halfH *= screen.z;
        halfW *= screen.z;
    }
    return node().position() + node().right() * (ndcX * halfW) + node().up() * (ndcY * halfH) +
           node().forward() * screen.z;
}

}  // namespace gloam

/*
 * Draws a flat rectangle square to the node's forward axis, at a set distance in front of it.
 * While enabled it is registered with the RenderSystem; collect works out the size, corners and
 * colour afresh on each call, so it follows the node.
 */
#include "engine/render/Projector.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void Projector::reflect(Reflector<Projector>& r) {
    r.field("material", &Projector::material)
        .field("orthographic", &Projector::orthographic)
        .field("orthographicSize", &Projector::orthographicSize)
        .field("fieldOfView", &Projector::fieldOfView)
        .field("aspectRatio", &Projector::aspectRatio)
        .field("nearClipPlane", &Projector::nearClipPlane)
        .field("farClipPlane", &Projector::farClipPlane)
        .field("decalDistance", &Projector::decalDistance);
}

void Projector::onEnable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
}

void Projector::onDisable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

void Projector::collect(FrameRenderer& frame) {
    const float dist = std::max(0.0f, decalDistance);
    // In perspective the size grows with distance: 60 degrees at distance 2 gives 2 * tan(30) =
    // 1.15 for half the height, and distance 0 shrinks it to a point. Orthographic size ignores
    // distance.
    const float halfH = orthographic
                            ? orthographicSize
                            : dist * std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    const float halfW = halfH * std::max(0.01f, aspectRatio);
    const Node& n = node();
    const Vec3 c = n.position() + n.forward() * dist;
    const Vec3 r = n.right() * halfW, u = n.up() * halfH;
    // Corners run round the edge; swapping two neighbours would make the outline cross itself.
    const Vec3 quad[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
    // Without a material the mark is a translucent black.
    Color colour(0, 0, 0, 0.45f);
    BlendMode blend = BlendMode::Alpha;
    if (material) {
        colour = material->color;
        blend = material->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha;
        // Emission is added with zero alpha, so the material's own alpha stands.
        if (blend == BlendMode::Additive)
            colour = colour + Color(material->emission.r, material->emission.g, material->emission.b, 0);
    }
    // Slightly towards the camera so it lies on top of the surface it marks.
    frame.drawWorldPolygon(quad, 4, colour, blend, -0.02f);
}

}  // namespace gloam

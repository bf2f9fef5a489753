/*
 * Advances a wave offset by drift on game time, then passes the band's shape and that offset to
 * the frame renderer. Enabling and disabling enter it in and withdraw it from the world's
 * RenderSystem.
 */
#include "engine/render/MistBand.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void MistBand::reflect(Reflector<MistBand>& r) {
    r.field("length", &MistBand::length)
        .field("height", &MistBand::height)
        .field("waveLength", &MistBand::waveLength)
        .field("waveHeight", &MistBand::waveHeight)
        .field("drift", &MistBand::drift)
        .field("color", &MistBand::color)
        .state("offset", &MistBand::offset_);
}

void MistBand::onEnable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
}

void MistBand::onDisable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

void MistBand::update() {
    offset_ += drift * world().time().deltaTime();
}

void MistBand::collect(FrameRenderer& frame) {
    // Negated comparisons refuse a NaN length or height as well as zero and negative ones.
    if (!(length > 0) || !(height > 0) || color.a <= 0) return;
    const Vec3 base = node().position();
    // The swing is capped at the height: 2 on a 1.6 high band passes 1.6.
    frame.drawMist(base, length, height, std::min(waveHeight, height), waveLength, offset_, color);
}

}  // namespace gloam

/*
 * Moves the node from its actual position each frame, so y, z and changes made elsewhere are kept.
 */
#include "mechanics/MoveBackground.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace gloam {

void MoveBackground::update() {
    Vec3 p = node().position();
    x = p.x + speed * world().time().deltaTime();
    // Overshoot is dropped: with a destination of -10, reaching -10.3 restarts at exactly
    // PontoOriginal.
    if (x <= PontoDeDestino) x = PontoOriginal;
    p.x = x;
    node().setPosition(p);
}

void MoveBackground::reflect(Reflector<MoveBackground>& r) {
    r.field("speed", &MoveBackground::speed)
        .state("x", &MoveBackground::x)
        .field("PontoDeDestino", &MoveBackground::PontoDeDestino)
        .field("PontoOriginal", &MoveBackground::PontoOriginal);
}

}  // namespace gloam

/*
 * Raises the node each frame until it reaches height 2, enabling its projector on the way.
 */
#include "mechanics/enab.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Projector.h"

namespace gloam {

void enab::start() {
    pj = node().getComponent<Projector>();
}

void enab::update() {
    const float y = node().localPosition().y;
    // Local x and z are forced to 0 while it climbs.
    if (y < 2) node().setLocalPosition({0, y + world().time().deltaTime(), 0});
    if (node().localPosition().y > 1 && pj) pj->setEnabled(true);
}

void enab::reflect(Reflector<enab>& r) {
    r.state("pj", &enab::pj);
}

}  // namespace gloam

/*
 * Each frame passes the component, its explosion and its hit to the shared flyAndStrike.
 */
#include "enemies/witchfinalattack.h"

#include "enemies/finalattack.h"

namespace gloam {

void witchfinalattack::update() {
    flyAndStrike(*this, explosion, hit);
}

void witchfinalattack::reflect(Reflector<witchfinalattack>& r) {
    r.field("explosion", &witchfinalattack::explosion);
}

}  // namespace gloam

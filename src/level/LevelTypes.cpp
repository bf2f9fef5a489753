/*
 * Enters the level and camera component types into the shared registry, each under a string equal
 * to its class name. A further type needs its header included here and its own add call.
 */
#include "level/LevelTypes.h"

#include "level/Tutorial.h"
#include "level/checkPoint.h"
#include "level/controlsSetup.h"
#include "level/inputSign.h"
#include "level/popup.h"
#include "player/CameraControl.h"
#include "player/CameraShake.h"
#include "player/CameraShaker.h"

namespace gloam {

void registerLevelTypes() {
    Registry& r = Registry::instance();
    r.add<controlsSetup>("controlsSetup");
    r.add<checkPoint>("checkPoint");
    r.add<popup>("popup");
    r.add<inputSign>("inputSign");
    r.add<Tutorial>("Tutorial");
    r.add<CameraControl>("CameraControl");
    r.add<CameraShake>("CameraShake");
    r.add<CameraShaker>("CameraShaker");
}

}  // namespace gloam

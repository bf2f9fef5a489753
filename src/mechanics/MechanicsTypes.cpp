#include "mechanics/MechanicsTypes.h"

#include "mechanics/AxisRotator.h"
#include "mechanics/LookAtAxis.h"
#include "mechanics/MoveBackground.h"
#include "mechanics/RotateSeeker.h"
#include "mechanics/anmdelay.h"
#include "mechanics/enab.h"
#include "mechanics/loopEvent.h"
#include "mechanics/playanm.h"
#include "mechanics/playaudio.h"
#include "mechanics/playsound.h"
#include "mechanics/randomRotate.h"
#include "mechanics/shutup.h"
#include "mechanics/suncontol.h"
#include "mechanics/teleporter.h"

namespace gloam {

void registerMechanicsTypes() {
    Registry& r = Registry::instance();
    r.add<teleporter>("teleporter");
    r.add<loopEvent>("loopEvent");
    r.add<anmdelay>("anmdelay");
    r.add<playanm>("playanm");
    r.add<playaudio>("playaudio");
    r.add<playsound>("playsound");
    r.add<shutup>("shutup");
    r.add<enab>("enab");
    r.add<suncontol>("suncontol");
    r.add<randomRotate>("randomRotate");
    r.add<LookAtAxis>("LookAtAxis");
    r.add<AxisRotator>("AxisRotator");
    r.add<RotateSeeker>("RotateSeeker");
    r.add<MoveBackground>("MoveBackground");
}

}  // namespace gloam

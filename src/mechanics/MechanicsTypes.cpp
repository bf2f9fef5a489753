/*
 * Enters the mechanics components in the shared Registry, pairing each class with a text name. The
 * list holds just type and name; a component such as AxisRotator describes its own fields in its
 * static reflect().
 */
#include "mechanics/MechanicsTypes.h"

#include "mechanics/AxisRotator.h"
#include "mechanics/LookAtAxis.h"
#include "mechanics/MoveBackground.h"
#include "mechanics/RotateSeeker.h"
#include "mechanics/addforce.h"
#include "mechanics/anmdelay.h"
#include "mechanics/blast.h"
#include "mechanics/buttonAction.h"
#include "mechanics/buttonControl.h"
#include "mechanics/canonbuttoncontrol.h"
#include "mechanics/cube.h"
#include "mechanics/destroyBox.h"
#include "mechanics/enab.h"
#include "mechanics/flametrower.h"
#include "mechanics/floatOnWater.h"
#include "mechanics/loopEvent.h"
#include "mechanics/playanm.h"
#include "mechanics/playaudio.h"
#include "mechanics/playsound.h"
#include "mechanics/randomRotate.h"
#include "mechanics/shutup.h"
#include "mechanics/spikes.h"
#include "mechanics/suncontol.h"
#include "mechanics/teleporter.h"
#include "mechanics/trampoline.h"
#include "mechanics/trap6.h"

namespace gloam {

// A new component needs both its header above and a line here, as add is a template instantiated
// with the class itself.
void registerMechanicsTypes() {
    Registry& r = Registry::instance();
    // Each name repeats its class name letter for letter, including case and unusual spellings
    // such as "suncontol", so renaming a class does not change the registered text by itself.
    r.add<teleporter>("teleporter");
    r.add<buttonControl>("buttonControl");
    r.add<buttonAction>("buttonAction");
    r.add<canonbuttoncontrol>("canonbuttoncontrol");
    r.add<blast>("blast");
    r.add<destroyBox>("destroyBox");
    r.add<cube>("cube");
    r.add<spikes>("spikes");
    r.add<trap6>("trap6");
    r.add<flametrower>("flametrower");
    r.add<trampoline>("trampoline");
    r.add<floatOnWater>("floatOnWater");
    r.add<addforce>("addforce");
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

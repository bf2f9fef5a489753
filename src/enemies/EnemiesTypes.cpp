/*
 * Enters the enemy components in the shared type registry, each under a string equal to its class
 * name. A new enemy component needs both its include and a line here.
 */
#include "enemies/EnemiesTypes.h"

#include "enemies/ZombieControl.h"
#include "enemies/attack1witch.h"
#include "enemies/finalattack.h"
#include "enemies/fireBall.h"
#include "enemies/fxlifetime.h"
#include "enemies/icelance.h"
#include "enemies/lancecont.h"
#include "enemies/lazer.h"
#include "enemies/lazergun.h"
#include "enemies/playercheck.h"
#include "enemies/reshoot.h"
#include "enemies/sendsignaltoboss.h"
#include "enemies/witchController.h"
#include "enemies/witchfinalattack.h"
#include "enemies/zombieBoss.h"

namespace gloam {

void registerEnemiesTypes() {
    Registry& r = Registry::instance();
    r.add<ZombieControl>("ZombieControl");
    r.add<zombieBoss>("zombieBoss");
    r.add<playercheck>("playercheck");
    // The strings are identifiers in their own right: fireBall.cpp also names "witchController" as
    // text, so a renamed class needs the change in both places, and the compiler will not report a
    // mismatch.
    r.add<sendsignaltoboss>("sendsignaltoboss");
    r.add<witchController>("witchController");
    r.add<attack1witch>("attack1witch");
    r.add<fireBall>("fireBall");
    r.add<finalattack>("finalattack");
    r.add<reshoot>("reshoot");
    r.add<witchfinalattack>("witchfinalattack");
    r.add<icelance>("icelance");
    r.add<lancecont>("lancecont");
    r.add<lazer>("lazer");
    r.add<lazergun>("lazergun");
    r.add<fxlifetime>("fxlifetime");
}

}  // namespace gloam

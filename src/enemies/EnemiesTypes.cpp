#include "enemies/EnemiesTypes.h"

#include "enemies/ZombieControl.h"
#include "enemies/playercheck.h"
#include "enemies/sendsignaltoboss.h"
#include "enemies/witchController.h"
#include "enemies/zombieBoss.h"

namespace gloam {

void registerEnemiesTypes() {
    Registry& r = Registry::instance();
    r.add<ZombieControl>("ZombieControl");
    r.add<zombieBoss>("zombieBoss");
    r.add<playercheck>("playercheck");
    r.add<sendsignaltoboss>("sendsignaltoboss");
    r.add<witchController>("witchController");
}

}  // namespace gloam

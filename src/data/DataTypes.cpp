#include "data/DataTypes.h"

#include "data/Names.h"
#include "data/btnset.h"
#include "data/gamepadsetting.h"
#include "data/settings.h"
#include "frontend/mainMenu.h"

namespace gloam {

void registerDataTypes() {
    Registry& r = Registry::instance();
    r.add<settings>("settings");
    r.add<btnset>("btnset");
    r.add<gamepadsetting>("gamepadsetting");
    r.add<Names>("Names");
    r.add<mainMenu>("mainMenu");
}

}  // namespace gloam

#include "frontend/FrontendTypes.h"

#include "engine/reflect/Reflect.h"
#include "frontend/MenuTut.h"
#include "frontend/dragui.h"
#include "frontend/intro.h"
#include "frontend/mainMenu.h"
#include "frontend/storeHandle.h"
#include "frontend/settingmenu.h"

namespace gloam {

void registerFrontendTypes() {
    Registry& r = Registry::instance();
    r.add<intro>("intro");
    r.add<mainMenu>("mainMenu");
    r.add<storeHandle>("storeHandle");
    r.add<settingmenu>("settingmenu");
    r.add<dragui>("dragui");
    r.add<MenuTut>("MenuTut");
}

}  // namespace gloam

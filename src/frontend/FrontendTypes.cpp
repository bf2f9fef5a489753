/*
 * Adds ten front-end component classes to the program's single Registry, each under a string
 * spelled exactly like its class name. Nothing here ties the string to the class, so renaming a
 * class leaves its entry under the old string until that is changed too.
 */
#include "frontend/FrontendTypes.h"

#include "engine/reflect/Reflect.h"
#include "frontend/MenuTut.h"
#include "frontend/dragui.h"
#include "frontend/intro.h"
#include "frontend/mainMenu.h"
#include "frontend/storeHandle.h"
#include "frontend/settingmenu.h"
#include "frontend/debugscene.h"
#include "frontend/graphicsController.h"
#include "frontend/intro.h"
#include "frontend/mainMenu.h"
#include "frontend/selectlvl.h"
#include "frontend/onscreenOption.h"

namespace gloam {

void registerFrontendTypes() {
    Registry& r = Registry::instance();
    r.add<intro>("intro");
    r.add<mainMenu>("mainMenu");
    r.add<storeHandle>("storeHandle");
    r.add<settingmenu>("settingmenu");
    r.add<dragui>("dragui");
    r.add<MenuTut>("MenuTut");
    r.add<selectlvl>("selectlvl");
    r.add<graphicsController>("graphicsController");
    r.add<debugscene>("debugscene");
    r.add<onscreenOption>("onscreenOption");
}

}  // namespace gloam

#include "frontend/FrontendTypes.h"

#include "engine/reflect/Reflect.h"
#include "frontend/debugscene.h"
#include "frontend/graphicsController.h"
#include "frontend/intro.h"
#include "frontend/mainMenu.h"
#include "frontend/selectlvl.h"

namespace gloam {

void registerFrontendTypes() {
    Registry& r = Registry::instance();
    r.add<intro>("intro");
    r.add<mainMenu>("mainMenu");
    r.add<selectlvl>("selectlvl");
    r.add<graphicsController>("graphicsController");
    r.add<debugscene>("debugscene");
}

}  // namespace gloam

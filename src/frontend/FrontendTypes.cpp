#include "frontend/FrontendTypes.h"

#include "engine/reflect/Reflect.h"
#include "frontend/intro.h"
#include "frontend/mainMenu.h"
#include "frontend/onscreenOption.h"

namespace gloam {

void registerFrontendTypes() {
    Registry& r = Registry::instance();
    r.add<intro>("intro");
    r.add<mainMenu>("mainMenu");
    r.add<onscreenOption>("onscreenOption");
}

}  // namespace gloam

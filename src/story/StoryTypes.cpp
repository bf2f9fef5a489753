#include "story/StoryTypes.h"

#include "engine/reflect/Reflect.h"
#include "story/destroyEarth.h"
#include "story/graveyardcontroller.h"
#include "story/throwing.h"

namespace gloam {

void registerStoryTypes() {
    Registry& r = Registry::instance();
    r.add<graveyardcontroller>("graveyardcontroller");
    r.add<throwing>("throwing");
    r.add<destroyEarth>("destroyEarth");
}

}  // namespace gloam

/*
 * Enters the story's records and components in the shared Registry, each under a string equal to
 * its class name.
 */
#include "story/StoryTypes.h"

#include "engine/reflect/Reflect.h"
#include "story/DialogueSet.h"
#include "story/chapter1end.h"
#include "story/destroyEarth.h"
#include "story/dialoguesystem.h"
#include "story/graveyardcontroller.h"
#include "story/prologuecontoller.h"
#include "story/storytrigger.h"
#include "story/throwing.h"

namespace gloam {

void registerStoryTypes() {
    Registry& r = Registry::instance();
    // These two are plain structs, not components: a DialogueSet holds DialogueBatch lines, and
    // dialoguesystem holds the sets.
    r.add<DialogueBatch>("DialogueBatch");
    r.add<DialogueSet>("DialogueSet");
    r.add<dialoguesystem>("dialoguesystem");
    r.add<chapter1end>("chapter1end");
    r.add<prologuecontoller>("prologuecontoller");
    r.add<storytrigger>("storytrigger");
    r.add<graveyardcontroller>("graveyardcontroller");
    r.add<throwing>("throwing");
    r.add<destroyEarth>("destroyEarth");
}

}  // namespace gloam

#include "story/StoryTypes.h"

#include "engine/reflect/Reflect.h"
#include "story/DialogueSet.h"
#include "story/chapter1end.h"
#include "story/dialoguesystem.h"
#include "story/prologuecontoller.h"
#include "story/storytrigger.h"

namespace gloam {

void registerStoryTypes() {
    Registry& r = Registry::instance();
    r.add<DialogueBatch>("DialogueBatch");
    r.add<DialogueSet>("DialogueSet");
    r.add<dialoguesystem>("dialoguesystem");
    r.add<chapter1end>("chapter1end");
    r.add<prologuecontoller>("prologuecontoller");
    r.add<storytrigger>("storytrigger");
}

}  // namespace gloam

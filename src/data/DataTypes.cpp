/*
 * Adds the saved records and localisation components to the shared Registry, each under a string
 * matching its C++ name; the strings are separate literals, so renaming a class does not change
 * them.
 */
#include "data/DataTypes.h"

#include "data/Names.h"
#include "data/btnset.h"
#include "data/gamepadsetting.h"
#include "data/langselect.h"
#include "data/languageController.h"
#include "data/settings.h"
#include "data/translations.h"

namespace gloam {

void registerDataTypes() {
    Registry& r = Registry::instance();
    r.add<settings>("settings");
    r.add<btnset>("btnset");
    r.add<gamepadsetting>("gamepadsetting");
    r.add<Names>("Names");
    r.add<translations>("translations");
    r.add<languageController>("languageController");
    r.add<langselect>("langselect");
}

}  // namespace gloam

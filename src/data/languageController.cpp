/*
 * Pushes the current language into a list of text bindings and can switch on one linked object.
 */
#include "data/languageController.h"

#include "engine/core/Node.h"

namespace gloam {

void languageController::setlang() {
    // Each binding looks the language up itself, so calling this again after a change refreshes
    // them all.
    for (const translations& t : Translations) t.set();
}

void languageController::enableObject() {
    if (obj) obj->setActive(true);
}

void languageController::reflect(Reflector<languageController>& r) {
    r.field("Translations", &languageController::Translations)
        .field("obj", &languageController::obj)
        .method("setlang", &languageController::setlang)
        .method("enableObject", &languageController::enableObject);
}

}  // namespace gloam

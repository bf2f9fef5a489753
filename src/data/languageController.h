#pragma once
// Applies a list of text bindings in the current language: at creation, and again when the settings menu
// changes the language.
#include <vector>

#include "data/translations.h"
#include "engine/core/Component.h"

namespace gloam {

class languageController : public Component {
  public:
    std::vector<translations> Translations;  // applied first to last
    Ref<Node> obj;                           // what enableObject activates

    void awake() override { setlang(); }
    void setlang();
    void enableObject();

    static void reflect(Reflector<languageController>& r);
};

}  // namespace gloam

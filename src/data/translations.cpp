/*
 * Writes the current-language text into its element, looking the language up on each call.
 */
#include "data/translations.h"

#include "data/Language.h"
#include "engine/ui/Text.h"

namespace gloam {

void translations::set() const {
    if (!text) return;
    if (auto s = Language::currentText(sentence)) text->text = *s;
}

}  // namespace gloam

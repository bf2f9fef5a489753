#pragma once
// Binds one text in ten languages to one UI text element.
#include "data/Names.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace gloam {

struct translations {
    Names sentence;  // the text to show
    Ref<Text> text;  // the element that receives it

    // Writes the current-language text into the element; with no language match the element keeps what it
    // showed.
    void set() const;

    static void reflect(Reflector<translations>& r) {
        r.field("sentence", &translations::sentence).field("text", &translations::text);
    }
};

}  // namespace gloam

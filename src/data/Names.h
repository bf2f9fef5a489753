/*
 * Holds one text as ten parallel strings, one per language, and lists them for reflection under
 * the same names as the fields.
 */
#pragma once
// One text in the ten languages, filled from scene data and never changed by code.
#include <string>

#include "engine/reflect/Reflect.h"

namespace gloam {

struct Names {
    // The order here differs from both LookupOrder and ButtonOrder, so a field is picked by
    // language value in Language.cpp, not by position.
    std::string English;
    std::string Dutch;
    std::string German;
    std::string Spanish;
    std::string Italian;
    std::string Portuguese;
    std::string French;
    std::string Russian;
    std::string Chinese;
    std::string Korean;

    static void reflect(Reflector<Names>& r) {
        r.field("English", &Names::English)
            .field("Dutch", &Names::Dutch)
            .field("German", &Names::German)
            .field("Spanish", &Names::Spanish)
            .field("Italian", &Names::Italian)
            .field("Portuguese", &Names::Portuguese)
            .field("French", &Names::French)
            .field("Russian", &Names::Russian)
            .field("Chinese", &Names::Chinese)
            .field("Korean", &Names::Korean);
    }
};

}  // namespace gloam

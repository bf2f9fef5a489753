/*
 * Turns a language value into the matching text of a `Names` record. currentText reads the stored
 * preference and passes it to textFor, which searches LookupOrder and lets member pick the field.
 * fieldFor runs the same search but returns the value itself. Matching is exact, and an unknown
 * value ends as nullopt.
 */
#include "data/Language.h"

#include "data/Names.h"
#include "data/SaveKeys.h"
#include "platform/Preferences.h"

namespace gloam::Language {

namespace {
const std::string* member(const Names& n, std::string_view value) {
    if (value == "English") return &n.English;
    if (value == "Dutch") return &n.Dutch;
    if (value == "French") return &n.French;
    if (value == "Spanish") return &n.Spanish;
    if (value == "German") return &n.German;
    if (value == "Portuguese") return &n.Portuguese;
    if (value == "Italian") return &n.Italian;
    if (value == "Russian") return &n.Russian;
    if (value == "Chinese") return &n.Chinese;
    if (value == "Korean") return &n.Korean;
    // textFor dereferences this result unchecked, so each value in LookupOrder must have a branch
    // above.
    return nullptr;
}
}  // namespace

std::optional<std::string_view> fieldFor(std::string_view value) {
    // Returns the view from LookupOrder, not the argument, so the result stays valid after the
    // caller's string is gone.
    for (std::string_view v : LookupOrder)
        if (v == value) return v;
    return std::nullopt;
}

std::optional<std::string> textFor(const Names& names, std::string_view value) {
    for (std::string_view v : LookupOrder)
        if (v == value) return *member(names, v);
    return std::nullopt;
}

std::optional<std::string> currentText(const Names& names) {
    // Read afresh on every use: nothing in the game caches the choice.
    return textFor(names, preferences().getString(PrefKeys::Language));
}

}  // namespace gloam::Language

#pragma once
// The ten language values stored under "Language" and their three fixed orders.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace gloam {

struct Names;

namespace Language {

// Lookup order; also the settings drop-down's index 0..9.
inline constexpr std::array<std::string_view, 10> LookupOrder = {
    "English",    "Dutch",   "French",  "Spanish", "German",
    "Portuguese", "Italian", "Russian", "Chinese", "Korean"};

// The language-select screen's button order: Russian first (0), English second (1).
inline constexpr std::array<std::string_view, 10> ButtonOrder = {"Russian", "English", "Dutch",      "German",
                                                                 "Spanish", "Italian", "Portuguese", "French",
                                                                 "Chinese", "Korean"};

// The `Names` field a language value selects; empty when the value is none of the ten (case-sensitive).
std::optional<std::string_view> fieldFor(std::string_view languageValue);

// The current-language text of a record: read the preference, compare it with the ten values in lookup order,
// take the first match's field. No match (never written, "english", anything else) gives nothing.
std::optional<std::string> currentText(const Names& names);

// The text a record holds for a language value; nothing for an unknown value.
std::optional<std::string> textFor(const Names& names, std::string_view languageValue);

}  // namespace Language
}  // namespace gloam

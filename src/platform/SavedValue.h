#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace gloam {

// JSON with objects kept in insertion order, so a record's fields stay in their declared order in
// the files and in the save dump (plain nlohmann::json would sort them by name).
using OrderedJson = nlohmann::ordered_json;

// One value of the save store, as it is written and read back.
struct SavedValue {
    std::string type;   // "bool", "int" or a record type name ("settings", "btnset", "gamepadsetting")
    OrderedJson value;  // JSON form: bool, integer, or an object of the record's fields in declared order

    friend bool operator==(const SavedValue&, const SavedValue&) = default;
};

// A stored document that is not a well-formed value (wrong element, bad number, too deep ...).
// The message names the element or text at fault.
class SaveFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace gloam

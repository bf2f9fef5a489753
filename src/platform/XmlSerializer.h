#pragma once

#include "platform/SavedValue.h"

#include <string>
#include <string_view>

namespace gloam {

// Writes a SavedValue as XML and reads it back, keeping every JSON kind distinct so the value
// returns with the same kinds: <null/>, <bool>, <int> (signed), <uint> (unsigned), <float>,
// <string>, <array> and <object> (members carry name="..."). Floats are written in the shortest
// form that reads back to the same double, so a 32-bit float stored as a double is bit-exact;
// nan and inf are written as such. Strings holding a NUL byte, which XML cannot carry, are written
// in hex with hex="1". Example:
//
//   <value format="1" type="btnset"><object><array name="anchoredPosition"><float>0.1</float>...
class XmlSerializer {
  public:
    // Nesting deeper than this is refused both ways, so a hand-edited file cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;

    // Throws SaveFormatError for what XML cannot hold (binary JSON values, nesting too deep).
    static std::string write(const SavedValue& value);
    // Throws SaveFormatError naming what is wrong when `xml` is not a document write() produces.
    static SavedValue read(std::string_view xml);
};

}  // namespace gloam

#pragma once
// An object template: a node tree in data, spawned with World::instantiate. File form:
//   {"version": 1, "node": { ...a node as in a scene file... }}
// Paths starting with "/" inside a template start at the spawned root.
#include <string>

#include <nlohmann/json.hpp>

namespace gloam {

class Template {
  public:
    std::string name;  // asset name, "templates/zombie"
    std::string file;  // for messages
    nlohmann::json node;
};

}  // namespace gloam

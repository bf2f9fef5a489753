#pragma once
// Reaching a component of another module by its registered type name and calling one of its operations by
// name, as scene events do: a module that must poke another (the character killed by a zombie, an explosion
// killing the witch) does so without including it.
#include <string_view>

namespace gloam {

class Component;
class Node;

// The first live component of the node whose registered type is exactly that name, or null.
Component* componentNamed(const Node& node, std::string_view type);
// Calls the operation without an argument; false when the component is null or has no such operation.
bool callOperation(Component* component, std::string_view method);

}  // namespace gloam

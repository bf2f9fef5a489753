#pragma once
namespace gloam {
// Registers the types of the engine core (the node's own bindable operations).
void registerCoreTypes();
}  // namespace gloam

#pragma once
namespace gloam {
// Registers the level mechanics' components.
void registerMechanicsTypes();
}  // namespace gloam

#pragma once
namespace gloam {
// Registers the saved records, the localisation components.
void registerDataTypes();
}  // namespace gloam

#pragma once
namespace gloam {
// Registers the saved records, the localisation components and the front end's types.
void registerDataTypes();
}  // namespace gloam

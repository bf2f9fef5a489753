#pragma once
namespace gloam {
// Registers the front end's components: start-up, main menu, level select, settings, store, graphics.
void registerFrontendTypes();
}  // namespace gloam

#pragma once
namespace gloam {
// Registers the story's records and components: the dialogue box, the chapter end and the scripted scenes.
void registerStoryTypes();
}  // namespace gloam

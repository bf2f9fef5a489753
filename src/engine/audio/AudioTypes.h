#pragma once
// Registration of the audio module: components, the clip loader, and the system a world runs.
namespace gloam {

class World;

void registerAudioTypes();
// Adds the AudioSystem: the silent mixer when headless or when no sound device opens (said once in the
// log), SDL_mixer otherwise.
void installAudio(World& world, bool headless);

}  // namespace gloam

#pragma once
// Registration of the video module: the VideoPlayer component, the clip loader and the system.
namespace gloam {

class World;

void registerVideoTypes();
// headless: preparations complete on a fixed schedule (see VideoSystem).
void installVideo(World& world, bool headless);

}  // namespace gloam

#pragma once
// One place that knows every engine and game module: type registration and the systems a world runs.
namespace gloam {

class World;

struct EngineOptions {
    bool headless = true;  // software surface, silent mixer
    bool draw = true;      // false: simulate without drawing (--no-draw)
    int width = 1280, height = 720;
};

// Registers every component, record and asset loader of the engine and the game. Safe to call more than once.
void registerAllTypes();
// Adds the engine systems (physics, animation, audio, video, rendering, UI) to a world.
void installEngineSystems(World& world, const EngineOptions& options);

}  // namespace gloam

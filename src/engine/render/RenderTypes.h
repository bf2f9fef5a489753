#pragma once
// The rendering module's two entry points for the program: type registration and the system a world runs.
#include <string>

namespace gloam {

class World;
class RenderSystem;

struct RenderOptions {
    bool headless = true;  // true: an in-memory software surface; false: a window
    bool draw = true;      // false: no display at all (simulation only)
    int width = 1280, height = 720;
    std::string title = "Gloamhold";
};

// Components (Camera, Light, MeshRenderer, SkinnedMeshRenderer, ParticleSystem, RenderSettings,
// PostProcessVolume, Projector, ReflectionProbe) and the Material and Cubemap asset loaders.
void registerRenderTypes();
// Adds the RenderSystem with its display. A window that cannot open is logged as an error and leaves the
// system without a display; the program checks display() (or Display::windowAvailable first) and explains.
RenderSystem& installRender(World& world, const RenderOptions& options);

}  // namespace gloam

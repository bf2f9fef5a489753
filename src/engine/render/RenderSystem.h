#pragma once
// Draws the 3D pass of every frame into the display: each enabled camera in depth order, the render scale's
// smaller target scaled up to the output, then the UI system (installed after this one) draws on top.
// Components register themselves here while enabled.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/render/Display.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/QualitySettings.h"

namespace gloam {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class MistBand;
class PostProcessVolume;
class Projector;
class ReflectionProbe;
class RenderSettings;

class RenderSystem : public System {
  public:
    // display may be null: the world then simulates without drawing (--no-draw, or no window could open).
    explicit RenderSystem(std::unique_ptr<Display> display = nullptr, int width = 1280, int height = 720);
    ~RenderSystem() override;

    // The frame's target for the UI and the program (present, screenshots); null when nothing is drawn.
    Display* display() const { return display_.get(); }
    void setDisplay(std::unique_ptr<Display> display);
    // The output size (the display's, or the configured size when there is none).
    int screenWidth() const;
    int screenHeight() const;
    // Name of what draws ("software" ...), for the debug panel.
    std::string deviceTypeName() const;

    RenderSettings& settings();
    QualitySettings& quality() { return quality_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }

    void render(World& world) override;
    void sceneUnloading(World& world) override;

    // Figures of the last frame, for tests and the benchmark.
    struct Stats {
        size_t items = 0, rects = 0, cameras = 0;
        size_t hidden = 0;  // items left out wholly behind nearer opaque ones
        double polygonPixels = 0;
    };
    const Stats& lastFrame() const { return stats_; }

    void add(Camera* c);
    void remove(Camera* c);
    void add(Light* l);
    void remove(Light* l);
    void add(MeshRenderer* m);
    void remove(MeshRenderer* m);
    void add(ParticleSystem* p);
    void remove(ParticleSystem* p);
    void add(MistBand* m);
    void remove(MistBand* m);
    void add(PostProcessVolume* v);
    void remove(PostProcessVolume* v);
    void add(Projector* p);
    void remove(Projector* p);
    void add(ReflectionProbe* p);
    void remove(ReflectionProbe* p);
    void add(RenderSettings* s);
    void remove(RenderSettings* s);

  private:
    void render3d(Raster& target);
    void renderCamera(Camera& cam, Raster& target);
    const FrameEnv& makeEnv(Camera& cam, const View& view);

    std::unique_ptr<Display> display_;
    int width_, height_;
    QualitySettings quality_;
    std::unique_ptr<RenderSettings> defaults_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<ParticleSystem*> particles_;
    std::vector<MistBand*> mists_;
    std::vector<PostProcessVolume*> volumes_;
    std::vector<Projector*> projectors_;
    std::vector<ReflectionProbe*> probes_;
    std::vector<RenderSettings*> sceneSettings_;
    FrameRenderer frame_;
    RasterBuffer lowRes_;  // the 3D pass at a render scale below 1
    Stats stats_;
    // Reused every frame, so drawing allocates nothing once warmed up.
    std::vector<Camera*> drawnCameras_;
    FrameEnv env_;
};

}  // namespace gloam

/*
 * Keeps lists of registered render components and turns them into pixels once a frame. render()
 * picks the output or a smaller buffer as target, render3d() walks the enabled cameras, and
 * renderCamera() has makeEnv() sum up lights, settings and volumes before the components collect
 * into frame_, which then submits to the target. env_, frame_ and drawnCameras_ are shared scratch
 * state that the next camera or frame overwrites, so cameras have to be drawn one after another.
 */
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/SmallSort.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MistBand.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Projector.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"

namespace gloam {

namespace {

// Registering a pointer twice leaves one entry. New entries go to the end, and that order counts:
// settings() takes the last one, and makeEnv() settles ties between lights, volumes and probes by
// it.
template <class T>
void addOnce(std::vector<T*>& list, T* p) {
    if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

// Keeps the order of the remaining entries; a pointer that is not in the list changes nothing.
template <class T>
void removeFrom(std::vector<T*>& list, T* p) {
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<Display> display, int width, int height)
    : display_(std::move(display)),
      width_(width),
      height_(height),
      defaults_(std::make_unique<RenderSettings>()) {}

// Defined here because destroying defaults_ needs the complete RenderSettings, which the header
// only forward-declares.
RenderSystem::~RenderSystem() = default;

// The previous display is destroyed here, so a pointer taken from display() earlier must not be
// used afterwards.
void RenderSystem::setDisplay(std::unique_ptr<Display> display) {
    display_ = std::move(display);
}

int RenderSystem::screenWidth() const {
    return display_ ? display_->width() : width_;
}
int RenderSystem::screenHeight() const {
    return display_ ? display_->height() : height_;
}

std::string RenderSystem::deviceTypeName() const {
    return display_ ? display_->deviceName() : "Null";
}

// The settings registered last win, and removing them brings back the ones before. Fetch the
// reference anew rather than storing it: sceneUnloading() replaces the default object.
RenderSettings& RenderSystem::settings() {
    return sceneSettings_.empty() ? *defaults_ : *sceneSettings_.back();
}

void RenderSystem::sceneUnloading(World&) {
    // Fog switched off by one scene's code must not leak into the next scene's defaults.
    defaults_ = std::make_unique<RenderSettings>();
}

// These pairs store plain pointers without owning them, so a component has to be removed before it
// is destroyed.
void RenderSystem::add(Camera* c) {
    addOnce(cameras_, c);
}
void RenderSystem::remove(Camera* c) {
    removeFrom(cameras_, c);
}
void RenderSystem::add(Light* l) {
    addOnce(lights_, l);
}
void RenderSystem::remove(Light* l) {
    removeFrom(lights_, l);
}
void RenderSystem::add(MeshRenderer* m) {
    addOnce(meshes_, m);
}
void RenderSystem::remove(MeshRenderer* m) {
    removeFrom(meshes_, m);
}
void RenderSystem::add(ParticleSystem* p) {
    addOnce(particles_, p);
}
void RenderSystem::remove(ParticleSystem* p) {
    removeFrom(particles_, p);
}
void RenderSystem::add(MistBand* m) {
    addOnce(mists_, m);
}
void RenderSystem::remove(MistBand* m) {
    removeFrom(mists_, m);
}
void RenderSystem::add(PostProcessVolume* v) {
    addOnce(volumes_, v);
}
void RenderSystem::remove(PostProcessVolume* v) {
    removeFrom(volumes_, v);
}
void RenderSystem::add(Projector* p) {
    addOnce(projectors_, p);
}
void RenderSystem::remove(Projector* p) {
    removeFrom(projectors_, p);
}
void RenderSystem::add(ReflectionProbe* p) {
    addOnce(probes_, p);
}
void RenderSystem::remove(ReflectionProbe* p) {
    removeFrom(probes_, p);
}
void RenderSystem::add(RenderSettings* s) {
    addOnce(sceneSettings_, s);
}
void RenderSystem::remove(RenderSettings* s) {
    removeFrom(sceneSettings_, s);
}

void RenderSystem::render(World&) {
    // Cleared before the early returns, so a frame that draws nothing reports zeros.
    stats_ = {};
    if (!display_) return;
    Raster& out = display_->beginFrame();
    const int outW = out.width(), outH = out.height();
    if (outW <= 0 || outH <= 0) return;
    const float scale = quality_.renderScale();
    // At a scale of 0.75 a 1280x720 output gets a 960x540 target; the lower bound of 1 keeps a
    // tiny output from rounding to zero.
    const int tw = std::max(1, static_cast<int>(std::lround(outW * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(outH * scale)));
    if (tw == outW && th == outH) return render3d(out);
    // A lower render scale draws the 3D pass small and shows it full size, texel by texel.
    if (lowRes_.raster().width() != tw || lowRes_.raster().height() != th) lowRes_.resize(tw, th);
    render3d(lowRes_.raster());
    // render3d() lifted only the small buffer's clip, so the output's own is lifted here to let
    // the stretch reach the whole frame.
    out.setClip(nullptr);
    out.stretchFrom(lowRes_.raster());
}

void RenderSystem::render3d(Raster& target) {
    target.setClip(nullptr);
    std::vector<Camera*>& cams = drawnCameras_;
    cams.clear();
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    insertionSort(cams.begin(), cams.end(),
                  [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A first camera that fills the whole target with its sky makes clearing it first wasted work.
    const bool covered = !cams.empty() && cams.front()->rect == Vec4(0, 0, 1, 1) &&
                         (cams.front()->clearFlags == CameraClear::Skybox ||
                          cams.front()->clearFlags == CameraClear::SolidColor);
    // Needed when the first camera has a smaller rect or does not paint a background, and when
    // there is no camera at all; otherwise old pixels could show through.
    if (!covered) target.clear(SDL_Color{0, 0, 0, 255});
    for (Camera* c : cams) renderCamera(*c, target);
    // The last camera left its viewport as the clip, which would cut off whatever is drawn into
    // this raster next.
    target.setClip(nullptr);
    stats_.cameras = cams.size();
}

// Returns a reference to env_, valid until the next call refills it.
const FrameEnv& RenderSystem::makeEnv(Camera& cam, const View& view) {
    // One environment reused camera after camera: its light list keeps its capacity.
    std::vector<const Light*> lights = std::move(env_.lights);
    lights.clear();
    // A full reset, so bloom, depth of field or grading set for one camera cannot carry over to
    // the next.
    env_ = FrameEnv{};
    env_.lights = std::move(lights);
    FrameEnv& env = env_;
    env.view = view;
    RenderSettings& s = settings();
    env.settings = &s;
    // The sun is the strongest enabled directional light, the first registered among equals. The
    // shadow light is chosen separately, so the two can differ: with directional lights of 0.8 and
    // 1.2 where only the first has shadows on, the second is the sun and the first gives
    // shadowDir.
    const Light* sun = nullptr;
    const Light* shadowLight = nullptr;
    for (Light* l : lights_) {
        if (!l->isActiveAndEnabled()) continue;
        // Cached before anything below reads it: shadowDir and the rim direction both come from
        // cachedForward.
        l->cachedPosition = l->node().position();
        l->cachedForward = l->node().forward();
        env.lights.push_back(l);
        if (l->type == LightType::Directional) {
            if (!sun || l->intensity > sun->intensity) sun = l;
            if (!shadowLight && l->shadows != LightShadows::None) shadowLight = l;
        } else if (!shadowLight && l->shadows != LightShadows::None) {
            shadowLight = l;
        }
    }
    env.ambient = rgb(s.ambientLight);

    // A local probe wins over the scene's own cube map.
    const ReflectionProbe* probe = nullptr;
    // Walked backwards, so the enabled probe registered last wins; one without a cube map is
    // passed over.
    for (auto it = probes_.rbegin(); it != probes_.rend(); ++it)
        if ((*it)->isActiveAndEnabled() && (*it)->cubemap) {
            probe = *it;
            break;
        }
    const float refl = std::clamp(s.reflectionIntensity, 0.0f, 1.0f);
    if (probe)
        env.reflection = rgb(probe->cubemap->color) * probe->cubemap->intensity * probe->intensity * refl;
    else if (s.customReflection)
        env.reflection = rgb(s.customReflection->color) * s.customReflection->intensity * refl;

    env.shadows = s.shadows && cam.renderShadows && quality_.current().shadows && shadowLight != nullptr;
    if (shadowLight) env.shadowDir = shadowLight->cachedForward;

    env.rim = s.rim && s.rimWidth > 0;
    // Without a sun the rim is lit from straight above in half grey.
    Vec3 towardsLight(0, 1, 0);
    Vec3 rimLight(0.5f);
    if (sun) {
        towardsLight = -sun->cachedForward;
        rimLight = glm::min(rgb(sun->color) * sun->intensity, Vec3(1.5f));
    }
    env.rimColour = rgb(s.rimColor) * rimLight;
    // The direction to the light as seen on screen, with y negated because rows count downwards. A
    // light nearly along the view axis leaves a vector too short to normalise reliably, so a fixed
    // unit vector towards the upper left replaces it.
    Vec2 dir(glm::dot(towardsLight, view.right()), -glm::dot(towardsLight, view.up()));
    if (glm::length(dir) < 0.2f) dir = Vec2(-0.6f, -0.8f);
    // rimWidth is measured for a viewport 720 high: a width of 3 becomes 4.5 pixels at 1080 and
    // 1.5 at 360, so the rim keeps its proportion at a lower render scale.
    env.rimOffset = glm::normalize(dir) * (s.rimWidth * view.viewport().h / 720.0f);

    // One volume applies, without blending: the highest priority, and among equals the one
    // registered last.
    const PostProcessVolume* vol = nullptr;
    for (PostProcessVolume* v : volumes_)
        if (v->isActiveAndEnabled() && (!vol || v->priority >= vol->priority)) vol = v;
    if (vol) {
        const float w = std::clamp(vol->weight, 0.0f, 1.0f);
        const VolumeProfile& p = vol->profile;
        if (p.bloom && p.bloom->active && p.bloom->intensity > 0 && w > 0) {
            env.bloom = true;
            env.bloomIntensity = p.bloom->intensity * w;
            env.bloomThreshold = p.bloom->threshold;
            // Skipping 1 leaves 5 iterations; skipping 6 or more leaves 0.
            env.bloomIterations = std::max(0, 6 - p.bloom->skipIterations);
            env.bloomTint = rgb(p.bloom->tint);
        }
        if (p.depthOfField && p.depthOfField->active && p.depthOfField->mode != DepthOfFieldMode::Off &&
            w > 0) {
            env.dof = true;
            env.dofFocus = std::max(0.1f, p.depthOfField->focusDistance);
            // The weight scales the strength, not the focus distance: Bokeh at weight 0.5 gives
            // 0.175.
            env.dofStrength = (p.depthOfField->mode == DepthOfFieldMode::Bokeh ? 0.35f : 0.22f) * w;
            env.dofColour = s.fog ? rgb(s.fogColor) : (rgb(cam.skyTopColor) + rgb(cam.skyBottomColor)) * 0.5f;
        }
        if (p.colorAdjustments && p.colorAdjustments->active && w > 0) {
            const ColorAdjustments& c = *p.colorAdjustments;
            env.grading.active = true;
            // Exposure counts in stops: 1 at weight 0.5 gives 2^0.5, about 1.41. Contrast 20 at
            // that weight gives 1.1, and saturation -100 at full weight gives 0. As the weight
            // nears zero, all four values approach neutral.
            env.grading.exposure = std::exp2(c.postExposure * w);
            env.grading.contrast = std::max(0.0f, 1.0f + c.contrast / 100.0f * w);
            env.grading.filter = Color::lerp(Color::white(), c.colorFilter, w);
            env.grading.saturation = std::max(0.0f, 1.0f + c.saturation / 100.0f * w);
        }
    }
    return env;
}

void RenderSystem::renderCamera(Camera& cam, Raster& target) {
    const View view = cam.makeView(target.width(), target.height());
    const PixelRect& pr = view.viewport();
    const SDL_Rect vp{static_cast<int>(pr.x), static_cast<int>(pr.y), static_cast<int>(pr.w),
                      static_cast<int>(pr.h)};
    target.setClip(&vp);
    const FrameEnv& env = makeEnv(cam, view);

    frame_.begin(env, vp);
    switch (cam.clearFlags) {
        case CameraClear::Skybox:
            frame_.drawSky(cam.skyTopColor, cam.skyBottomColor);
            break;
        case CameraClear::SolidColor:
            frame_.drawSky(cam.backgroundColor, cam.backgroundColor);
            break;
        // No background is painted, so what earlier cameras drew, or the clear in render3d(),
        // stays visible.
        case CameraClear::DepthOnly:
        case CameraClear::Nothing:
            break;
    }
    const LayerMask mask = cam.cullingMask;
    for (MeshRenderer* m : meshes_)
        if (m->isActiveAndEnabled() && mask.contains(m->node().layer())) m->collect(frame_);
    for (ParticleSystem* p : particles_)
        if (p->isActiveAndEnabled() && mask.contains(p->node().layer())) p->collect(frame_);
    for (Projector* p : projectors_)
        if (p->isActiveAndEnabled() && mask.contains(p->node().layer())) p->collect(frame_);
    for (MistBand* m : mists_)
        if (m->isActiveAndEnabled() && mask.contains(m->node().layer())) m->collect(frame_);
    // Added up over the frame's cameras. These three are read once collecting is done, the hidden
    // count only after submit().
    stats_.items += frame_.list().itemCount();
    stats_.rects += frame_.list().rectCount();
    stats_.polygonPixels += frame_.list().polygonPixels();
    frame_.submit(target);
    stats_.hidden += frame_.list().hiddenCount();
}

}  // namespace gloam

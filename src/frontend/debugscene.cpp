/*
 * Flips rendering options from handler methods that reflect() exposes by name, while update()
 * polls F3 for the panel. The bloom and colour removals have no counterpart here that puts the
 * effect back; the render scale, the listed objects and the camera's shadows switch back on a
 * second call. A handler whose volume, object or camera is missing does nothing.
 */
#include "frontend/debugscene.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "platform/Device.h"

namespace gloam {

void debugscene::start() {
    if (!tex) return;
    auto* rs = world().system<RenderSystem>();
    // The engine draws with its own rasteriser into ordinary memory, so there is no separate video memory to
    // count: the figure is the whole process's resident memory, which the frames, textures and meshes are
    // part of.
    const auto megabytes = Device::residentMemoryBytes() / 1000000u;
    // Taken once at start, so the figure does not follow later memory use; 84,300,000 bytes shows
    // as 84.
    tex->text = (rs ? rs->deviceTypeName() : std::string("Null")) + "  " + std::to_string(megabytes);
}

void debugscene::update() {
    if (panel && world().input().getKeyDown(KeyCode::F3)) panel->setActive(!panel->activeSelf());
}

void debugscene::disablebloom() {
    if (vol) vol->profile.remove<Bloom>();
}

void debugscene::disablecolor() {
    if (vol) vol->profile.remove<ColorAdjustments>();
}

void debugscene::changeres() {
    QualitySettings& q = QualitySettings::of(world());
    // def records what the last call did and is not read back from the scale: true gives 0.8 and
    // turns false, the next call gives 1.0 and turns true.
    q.setRenderScale(def ? 0.8f : 1.0f);
    def = !def;
}

void debugscene::disableobj(int index) {
    if (index < 0 || static_cast<size_t>(index) >= todisables.size()) return;
    if (Node* n = todisables[static_cast<size_t>(index)].get()) n->setActive(!n->activeSelf());
}

void debugscene::shadowsonoff() {
    if (Camera* cam = Camera::main(world())) cam->renderShadows = !cam->renderShadows;
}

void debugscene::reflect(Reflector<debugscene>& r) {
    r.field("todisables", &debugscene::todisables)
        .field("tex", &debugscene::tex)
        .field("vol", &debugscene::vol)
        .field("panel", &debugscene::panel)
        .method("disablebloom", &debugscene::disablebloom)
        .method("disablecolor", &debugscene::disablecolor)
        .method("changeres", &debugscene::changeres)
        .method("disableobj", &debugscene::disableobj)
        .method("shadowsonoff", &debugscene::shadowsonoff);
}

}  // namespace gloam

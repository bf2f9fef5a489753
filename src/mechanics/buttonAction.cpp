/*
 * Eases a node between two local positions recorded at start, with the `open` flag choosing the
 * target on each physics step.
 */
#include "mechanics/buttonAction.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"

namespace gloam {

void buttonAction::start() {
    audios = node().getComponent<AudioSource>();
    normpos = node().localPosition();
    // Only y differs, so the slide is purely vertical in local space.
    presspos = {normpos.x, pos, normpos.z};
}

void buttonAction::fixedUpdate() {
    const Vec3 to = open ? presspos : normpos;
    const Vec3 at = node().localPosition();
    // Steps shrink with the distance left: from 0 towards 1 it goes 0.2, 0.36, 0.488.
    if (at != to) node().setLocalPosition(at + (to - at) * 0.2f);
}

void buttonAction::playaudio() {
    // Reads `open` at the moment of the call, so set the flag before calling.
    if (audios) audios->playOneShot(open ? openn : close);
}

void buttonAction::reflect(Reflector<buttonAction>& r) {
    r.field("pos", &buttonAction::pos)
        .state("normpos", &buttonAction::normpos)
        .state("presspos", &buttonAction::presspos)
        .field("openn", &buttonAction::openn)
        .field("close", &buttonAction::close)
        .state("audios", &buttonAction::audios)
        .field("open", &buttonAction::open)
        .method("playaudio", &buttonAction::playaudio);
}

}  // namespace gloam

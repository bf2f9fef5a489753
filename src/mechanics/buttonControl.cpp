/*
 * Turns trigger contacts into a held flag for this button and an open flag for the linked door.
 * The handlers only set flags and play sounds; each object then moves itself in its own physics
 * step. Start records the two button positions those steps need.
 */
#include "mechanics/buttonControl.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "mechanics/buttonAction.h"

namespace gloam {

void buttonControl::start() {
    audios = node().getComponent<AudioSource>();
    normpos = node().localPosition();
    presspos = {normpos.x, normpos.y, pressposz};
}

void buttonControl::onTriggerEnter(Collider& other) {
    // Only something with weight of its own presses it: a collider's own node must carry the body.
    if (!other.node().getComponent<Rigidbody>()) return;
    set = true;
    if (buttonAction* door = action.get()) {
        door->open = true;
        // Played on the door's own source, which is unset until the door's start has run.
        if (door->audios) door->audios->playOneShot(door->openn);
        logEvent("door", "open");
    }
    // Outside the door block, so a button with no door linked still makes its sound.
    if (audios) audios->playOneShot(on);
}

void buttonControl::onTriggerExit(Collider&) {
    set = false;
    if (buttonAction* door = action.get()) {
        door->open = false;
        if (door->audios) door->audios->playOneShot(door->close);
        logEvent("door", "close");
    }
    if (audios) audios->playOneShot(off);
}

void buttonControl::fixedUpdate() {
    const Vec3 at = node().localPosition();
    // Pressing eases in by a tenth of the remaining way: from 0 towards -1 it goes -0.1, then
    // -0.19.
    if (set && at != presspos)
        node().setLocalPosition(at + (presspos - at) * 0.1f);
    else if (!set && at != normpos)
        node().setLocalPosition(normpos);
}

void buttonControl::reflect(Reflector<buttonControl>& r) {
    r.field("action", &buttonControl::action)
        .field("pressposz", &buttonControl::pressposz)
        .field("on", &buttonControl::on)
        .field("off", &buttonControl::off)
        .state("audios", &buttonControl::audios)
        .state("normpos", &buttonControl::normpos)
        .state("presspos", &buttonControl::presspos)
        .state("set", &buttonControl::set);
}

}  // namespace gloam

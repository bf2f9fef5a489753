/*
 * Measures how long a "Moveable" object keeps the button down and, past the limit, activates the
 * effect and ball nodes. The trigger handlers flip `ison`, move the button and run the sounds,
 * while the physics step reads `ison` and keeps the count. Start must come first, since the
 * handlers use the positions it records.
 */
#include "mechanics/canonbuttoncontrol.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace gloam {

void canonbuttoncontrol::start() {
    normpos = node().localPosition();
    presspos = {normpos.x, normpos.y, kPressedZ};
    ads = node().getComponent<AudioSource>();
}

void canonbuttoncontrol::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag("Moveable")) return;
    if (ads) ads->playOneShot(on);
    if (load) load->play();
    ison = true;
    node().setLocalPosition(presspos);
}

void canonbuttoncontrol::onTriggerExit(Collider& other) {
    if (!other.node().compareTag("Moveable")) return;
    if (ads) ads->playOneShot(off);
    if (load) load->stop();
    ison = false;
    node().setLocalPosition(normpos);
}

void canonbuttoncontrol::fixedUpdate() {
    if (!ison) {
        // Separate presses do not add up: 3 s held, then a release, counts from 0 again.
        waitt = 0;
        return;
    }
    waitt += world().time().fixedDeltaTime();
    // `done` outlasts a release, so later presses still move the button and sound but activate
    // nothing.
    if (waitt > kFireAfter && !done) {
        done = true;
        // Either node may be unset; the other is still activated and the event is logged.
        if (Node* e = eff.get()) e->setActive(true);
        if (Node* b = ball.get()) b->setActive(true);
        logEvent("cannon", "fire");
    }
}

void canonbuttoncontrol::reflect(Reflector<canonbuttoncontrol>& r) {
    r.field("load", &canonbuttoncontrol::load)
        .field("on", &canonbuttoncontrol::on)
        .field("off", &canonbuttoncontrol::off)
        .field("eff", &canonbuttoncontrol::eff)
        .field("ball", &canonbuttoncontrol::ball)
        .state("ison", &canonbuttoncontrol::ison)
        .state("done", &canonbuttoncontrol::done)
        .state("normpos", &canonbuttoncontrol::normpos)
        .state("presspos", &canonbuttoncontrol::presspos)
        .state("waitt", &canonbuttoncontrol::waitt)
        .state("ads", &canonbuttoncontrol::ads);
}

}  // namespace gloam

/*
 * Runs a crate through phases once it touches acid: pushed upwards, drawn to its floating height,
 * then handed to its animator. Entering the trigger sets `acid`, and each physics step carries out
 * one phase until the hand-over clears it.
 */
#include "mechanics/floatOnWater.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace gloam {

void floatOnWater::start() {
    rb = node().getComponent<Rigidbody>();
    ads = node().getComponent<AudioSource>();
}

void floatOnWater::onTriggerEnter(Collider& other) {
    if (!other.node().compareTag("Acid")) return;
    acid = true;
    if (ads) ads->clip = watersplash;
    // Arms the splash, which waits until the first step that pushes the crate.
    audioplayed = false;
}

void floatOnWater::fixedUpdate() {
    if (!acid) return;
    if (stillstate) {
        node().setEulerAngles({0, 0, 0});
        auto* anm = node().getComponent<Animator>();
        if (anm) anm->setEnabled(true);
        acid = false;
        if (anm) anm->play("boxinwater");
        return;
    }
    Vec3 p = node().position();
    if (p.y >= downdist && p.y <= updist + 0.4f && Times > 0) {
        // The force fades by 10 per second: a 0.02 s step takes it from 200 to 199.8.
        speed -= 10 * world().time().fixedDeltaTime();
        if (rb) rb->addForce({0, speed, 0}, ForceMode::Force);
        if (!audioplayed) {
            if (ads) ads->play();
            audioplayed = true;
        }
        return;
    }
    // Closes 41% of the gap per step: from 1 unit away, the fifth step leaves about 0.07, within
    // the 0.1 tolerance.
    p.y += (updist - p.y) * 0.41f;
    node().setPosition(p);
    // Without this, being drawn back into the height band would start the push again.
    Times = 0;
    if (p.y >= updist - 0.1f && p.y <= updist + 0.1f) {
        // Kinematic, so gravity and contacts no longer move the crate from its height.
        if (rb) rb->setKinematic(true);
        stillstate = true;
    }
}

void floatOnWater::reflect(Reflector<floatOnWater>& r) {
    r.field("downdist", &floatOnWater::downdist)
        .field("updist", &floatOnWater::updist)
        .field("watersplash", &floatOnWater::watersplash)
        .state("acid", &floatOnWater::acid)
        .state("stillstate", &floatOnWater::stillstate)
        .state("audioplayed", &floatOnWater::audioplayed)
        .state("Times", &floatOnWater::Times)
        .state("speed", &floatOnWater::speed)
        .state("rb", &floatOnWater::rb)
        .state("ads", &floatOnWater::ads);
}

}  // namespace gloam

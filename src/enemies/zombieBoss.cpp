/*
 * Runs the boss fight through a few flags shared by per-frame ray casting, collision handling and
 * timed routines. attackstage1 starts a cycle: secStage waits and shows the beam, startssAttacking
 * makes the ray deadly, and attackfinish puts both away and starts secStage again unless the
 * character has burnt. death sets died, which ends the growl loop, then holds the character and
 * enables the cutscene; destrroyeall gives control back and removes the boss.
 */
#include "enemies/zombieBoss.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/timeline/PlayableDirector.h"
#include "player/CameraControl.h"
#include "player/PlayerController.h"

namespace gloam {

void zombieBoss::start() {
    if (Node* p = world().findWithTag("Player")) pl = p->getComponent<PlayerController>();
    maincam = Camera::main(world());
    ads = node().getComponent<AudioSource>();
    anm = node().getComponent<Animator>();
    if (anm) anm->speed = 0;  // asleep: the pose holds until the character comes near
    if (Camera* cam = maincam.get()) cont = cam->node().getComponent<CameraControl>();
    // Kept from before fitBeam moves the beam: its offsets are added to this position, so they do
    // not pile up.
    if (Node* b = beam.get()) beamRestPosition = b->localPosition();
}

AudioSource* zombieBoss::music() const {
    Camera* cam = maincam.get();
    return cam ? cam->node().getComponent<AudioSource>() : nullptr;
}

void zombieBoss::setOffsetX(float x) {
    if (CameraControl* c = cont.get()) c->CameraOffset.x = x;
}

// One pass of a loop that ends by starting itself as a fresh routine. died is tested right after
// the wait, so a pass asleep while death() runs leaves the music and the camera offset alone.
Routine zombieBoss::idlesound() {
    setOffsetX(kFightOffsetX);
    co_await seconds(2);
    if (died) co_return;
    if (AudioSource* m = music(); m && m->clip != bossfight) {
        m->clip = bossfight;
        m->play();
    }
    // A growl needs a pass with no attack and no sound under way. The upper bound is left out:
    // three clips give index 0, 1 or 2.
    if (anm && !anm->getBool("attack") && ads && !ads->isPlaying() && !idle.empty()) {
        ads->clip = idle[static_cast<size_t>(world().random().range(0, static_cast<int>(idle.size())))];
        ads->play();
    }
    startRoutine(idlesound());
}

void zombieBoss::attackstage1() {
    if (anm) {
        anm->setBool("stage2", true);
        anm->setBool("attack", false);
    }
    logEvent("boss", "stage2");
    startRoutine(secStage());
}

// The wait is 4 to 11 whole seconds. The beam shows 0.2 s after the attack flag is raised and
// burns nobody until ssattacking is set.
Routine zombieBoss::secStage() {
    co_await seconds(float(world().random().range(4, 12)));
    if (anm) anm->setBool("attack", true);
    co_await seconds(0.2f);
    if (Node* b = beam.get()) b->setActive(true);
}

// One cast serves both uses: it fits the beam while that is visible, and burns the character only
// while ssattacking is set. The mask is inverted because ignorelayers names the layers to pass
// through.
void zombieBoss::update() {
    Node* b = beam.get();
    const bool beamShown = b && b->activeInHierarchy();
    Node* origin = ray.get();
    if ((!ssattacking && !beamShown) || !origin) return;
    const auto cast = Physics::raycast(world(), origin->position(), origin->up(), kRayLength, ~ignorelayers);
    if (beamShown) fitBeam(*b, cast);
    if (!ssattacking) return;
    hit = cast;
    // killenemy is part of this test so that a ray resting on the character for many frames starts
    // a single burn.
    if (!hit || !hit->collider || killenemy || !hit->collider->node().compareTag("Player")) return;
    if (auto* victim = hit->collider->node().getComponentInParent<PlayerController>()) {
        startRoutine(victim->burn());  // owned by the boss: the burn ends if the boss goes away first
        killenemy = true;
    }
}

// Scaling shrinks the shape towards the node's origin, not towards the beam's start, so the node
// is shifted to make up for it. With size.z 10 and center.z 6 the start lies at 1; a hit at
// distance 4 gives s 0.4, which alone would put the start at 0.4, and the shift of 1 * 0.6 brings
// it back to 1.
void zombieBoss::fitBeam(Node& b, const std::optional<RaycastHit>& cast) {
    // The beam's shape runs along its local z from where the ray starts.
    const MeshRenderer* shape = b.getComponent<MeshRenderer>();
    if (!shape || !(shape->size.z > 0)) return;
    const float length = shape->size.z, start = shape->center.z - length * 0.5f;
    // The lower limit keeps a hit at the origin from giving a zero scale; the upper one keeps a
    // distant hit from stretching the beam.
    const float s = cast ? std::clamp(cast->distance / length, 0.01f, 1.0f) : 1.0f;
    b.setLocalScale(Vec3(1, 1, s));
    b.setLocalPosition(beamRestPosition + b.localRotation() * Vec3(0, 0, start * (1 - s)));
}

void zombieBoss::onCollisionEnter(Collision& collision) {
    const Collider* other = collision.collider.get();
    const Collider* own = collision.thisCollider.get();
    if (trampled || !other || !own || !own->node().compareTag("zombieboss") ||
        !other->node().getComponentInParent<PlayerController>())
        return;
    trampled = true;
    startRoutine(stopKillingByTouch());
}

Routine zombieBoss::stopKillingByTouch() {
    // Its touch has killed the character; the fallen body it then walks over must not count as a second
    // death, which would start a second death sequence while the first runs. Its body keeps its shape and
    // weight, but from the next frame (the character has seen this contact by then, whichever of the two
    // heard of it first) it no longer carries the tag the character dies of.
    co_await nextFrame();
    for (Collider* c : node().getComponentsInChildren<Collider>(true))
        if (c->node().compareTag("zombieboss")) c->node().setTag("Untagged");
}

void zombieBoss::startssAttacking() {
    ssattacking = true;
}

// Starting secStage from here is what repeats the attack; once killenemy is set the cycle stops.
void zombieBoss::attackfinish() {
    if (Node* b = beam.get()) b->setActive(false);
    if (anm) anm->setBool("attack", false);
    ssattacking = false;
    if (!killenemy) startRoutine(secStage());
}

void zombieBoss::dustins() {
    if (!dust) return;
    const Vec3 at = punch ? punch->position() : node().position();
    world().instantiate(*dust, at, Quat(1, 0, 0, 0));
}

// The animation, cry and camera offset come at once, the beam is hidden and the character held
// after 2 s, and the cutscene starts after 6 s.
Routine zombieBoss::death() {
    if (anm) anm->setTrigger("die");
    setOffsetX(kDeadOffsetX);
    logEvent("boss", "death");
    died = true;
    if (ads) {
        ads->clip = dead;
        ads->play();
    }
    co_await seconds(2);
    if (Node* b = beam.get(); b && b->activeSelf()) b->setActive(false);
    if (PlayerController* p = pl.get()) {
        p->stopallmovt = true;
        if (auto* a = p->node().getComponent<Animator>()) {
            a->setBool("jump", false);
            a->setBool("walk", false);
        }
    }
    if (AudioSource* m = music()) m->clip = ambient;
    co_await seconds(4);
    if (CameraControl* c = cont.get()) c->setEnabled(false);
    if (PlayableDirector* d = pb.get()) d->setEnabled(true);
}

// Undoes the holds death() put on camera and character, then removes the cutscene's node and last
// the boss's own.
void zombieBoss::destrroyeall() {
    if (CameraControl* c = cont.get()) c->setEnabled(true);
    if (PlayerController* p = pl.get()) p->stopallmovt = false;
    if (PlayableDirector* d = pb.get()) world().destroy(&d->node());
    world().destroy(&node());
}

void zombieBoss::reflect(Reflector<zombieBoss>& r) {
    r.field("dust", &zombieBoss::dust)
        .field("beam", &zombieBoss::beam)
        .field("punch", &zombieBoss::punch)
        .field("ray", &zombieBoss::ray)
        .field("ignorelayers", &zombieBoss::ignorelayers)
        .field("idle", &zombieBoss::idle)
        .field("dead", &zombieBoss::dead)
        .field("bossfight", &zombieBoss::bossfight)
        .field("ambient", &zombieBoss::ambient)
        .field("pb", &zombieBoss::pb)
        .state("anm", &zombieBoss::anm)
        .state("maincam", &zombieBoss::maincam)
        .state("cont", &zombieBoss::cont)
        .state("ads", &zombieBoss::ads)
        .state("pl", &zombieBoss::pl)
        .state("ssattacking", &zombieBoss::ssattacking)
        .state("killenemy", &zombieBoss::killenemy)
        .state("died", &zombieBoss::died)
        .state("trampled", &zombieBoss::trampled)
        .method("attackstage1", &zombieBoss::attackstage1)
        .method("startssAttacking", &zombieBoss::startssAttacking)
        .method("attackfinish", &zombieBoss::attackfinish)
        .method("dustins", &zombieBoss::dustins)
        .method("destrroyeall", &zombieBoss::destrroyeall);
}

}  // namespace gloam

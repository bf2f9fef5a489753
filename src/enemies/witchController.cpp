/*
 * Runs the boss as a state machine whose stage lives in the animator's "stage" integer, not in
 * this class. Each frame update picks her movement from it. In stage 1, activ starts attacknow,
 * which draws until it attacks; attack3 then shows the beam, and attack3control hides it and
 * starts the next draw. changeattack and lastattackchange only write the new stage; statechange
 * must follow to repaint the arena and, for stage 3, to start the attacklast loop. attack1 and
 * attack1release work as a pair through temp.
 */
#include "enemies/witchController.h"

#include <glm/geometric.hpp>

#include "enemies/finalattack.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RawImage.h"
#include "mechanics/shutup.h"

namespace gloam {

namespace {
// A value of 1 or less counts as stage 1.
int witchStageOf(const Animator* a) {
    // With no animator she counts as stage 1 too.
    return a ? a->getInteger("stage") : 1;
}

// The particle lists are filled separately and may differ in length: an index past the end, a lost
// node or a node without particles gives null, and the caller skips it.
ParticleSystem* witchParticlesOf(const std::vector<Ref<Node>>& list, size_t i) {
    if (i >= list.size()) return nullptr;
    Node* n = list[i].get();
    return n ? n->getComponent<ParticleSystem>() : nullptr;
}
}  // namespace

void witchController::start() {
    ads = node().getComponent<AudioSource>();
    left = eulerToQuat(Vec3(0, 90, 0));
    right = eulerToQuat(Vec3(0, 270, 0));
    // Looked up only once; while player is empty, update does nothing at all.
    if (Node* p = world().findWithTag("Player")) player = p;
    rb = node().getComponent<Rigidbody>();
    anm = node().getComponent<Animator>();
}

void witchController::update() {
    Node* p = player.get();
    if (!p) return;
    const Vec3 me = node().position();
    const Vec3 them = p->position();
    // She has just two rotations, chosen by z alone, and equal z gives left. Her right axis points
    // the way she faces, so below a push along -right backs away and one along +right goes
    // forward.
    node().setRotation(them.z > me.z ? right : left);
    // Height and depth count as well: 3 units along z and 4 up make 5, which is not under
    // kBackAwayDistance, so she stays.
    const float distance = glm::length(them - me);
    const int stage = witchStageOf(anm.get());
    if (stage <= 1) {
        if (distance < kBackAwayDistance)
            if (Rigidbody* body = rb.get())
                body->addForce(-node().right() * kBackAwayImpulse, ForceMode::Impulse);
    } else if (stage == 2) {
        const bool near = distance < kAttackDistance;
        if (Animator* a = anm.get()) a->setBool("attack", near);
        // This holds frame after frame while the character is near; the isPlaying test keeps the
        // sound from being started again on each of them.
        if (near)
            if (AudioSource* s = ads.get(); s && !s->isPlaying()) playOnce(attack2sound);
        if (Node* sp = startpoint.get(); sp && me.z > sp->position().z)
            if (Rigidbody* body = rb.get())
                body->addForce(node().right() * kAdvanceImpulse, ForceMode::Impulse);
    }
}

void witchController::playOnce(const std::shared_ptr<AudioClip>& clip) {
    if (AudioSource* s = ads.get(); s && clip) s->playOneShot(clip);
}

void witchController::activ() {
    if (Animator* a = anm.get()) a->setBool("active", true);
    // Set before the routine starts, because attacknow reads it first and quits on false.
    startattack = true;
    startRoutine(attacknow());
}

Routine witchController::attacknow() {
    if (!startattack) co_return;
    const int r = world().random().range(0, 2);
    co_await seconds(1);
    // A 1 means no attack yet: a new pass replaces this one. Draws of 1, 1, 0 attack after three
    // seconds. After an attack the chain ends here, and attack3control begins it again once the
    // beam is gone.
    if (r == 1) {
        startRoutine(attacknow());
        co_return;
    }
    playOnce(attack1sound);
    if (Animator* a = anm.get()) a->setBool("attack", true);
}

void witchController::attack3() {
    if (Node* beam = attack3obj.get()) beam->setActive(true);
    startRoutine(attack3control());
}

Routine witchController::attack3control() {
    startattack = false;
    co_await seconds(kBeamAttackHold);
    if (Animator* a = anm.get()) a->setBool("attack", false);
    // The beam goes 0.5 + 2.5 = 3 s after it appeared, and the draw that follows adds at least one
    // more second before the next attack.
    co_await seconds(kBeamRest);
    if (Node* beam = attack3obj.get()) beam->setActive(false);
    startattack = true;
    startRoutine(attacknow());
}

void witchController::attack1() {
    Node* from = attack3from.get();
    if (!attack1obj || !from) return;
    // The identity rotation (w comes first): the orb is not aimed until attack1release.
    Node* orb = world().instantiate(*attack1obj, from->position(), Quat(1, 0, 0, 0));
    temp = orb;
    // Held where it was made until the clip lets it go.
    if (auto* mover = orb ? orb->getComponent<finalattack>() : nullptr) mover->setEnabled(false);
}

void witchController::attack1release() {
    Node* orb = temp.get();
    if (!orb) return;
    if (auto* mover = orb->getComponent<finalattack>()) mover->setEnabled(true);
    // Aimed at release, so where the character moved during the hold counts.
    if (Node* p = player.get()) orb->lookAt(p->position());
}

void witchController::attack2() {
    Node* from = attack2from.get();
    if (!attack2obj || !from) return;
    world().instantiate(*attack2obj, from->position(), from->rotation());
}

// The stage is written at once, so update already moves her by the new stage while the arena keeps
// its old look until statechange. "attack" is dropped so that an attack of the old stage does not
// carry over.
void witchController::beginChange(int stage) {
    playOnce(attackchange);
    if (Animator* a = anm.get()) {
        a->setInteger("stage", stage);
        a->setBool("attack", false);
        a->setBool("changestate", true);
    }
}

void witchController::changeattack() {
    beginChange(2);
}

void witchController::lastattackchange() {
    beginChange(3);
}

void witchController::useCubemap(const std::shared_ptr<Cubemap>& cubemap) {
    RenderSettings::current(world()).customReflection = cubemap;
    if (Node* probe = disrefprobe.get()) probe->setActive(false);
}

void witchController::paintBall(const Color& emission) {
    Node* ball = stickball.get();
    Renderer* r = ball ? ball->getComponent<Renderer>() : nullptr;
    // The ball's second material is the one that glows; a ball with one material has nothing to repaint.
    if (r && r->materialCount() >= 2) r->material(1)->setColor("_EmissionColor", emission);
}

void witchController::paintFlameLights(const Color& base) {
    for (const Ref<Node>& ref : flamelights)
        if (Node* n = ref.get())
            if (auto* r = n->getComponent<Renderer>()) r->material()->setColor("_BaseColor", base);
}

void witchController::paintParticles(const Gradient& smoke, const Gradient& glow,
                                     const Color& flameEmission) {
    // smokes sets the number of passes: glows and flames past its length are not repainted, while
    // shorter lists are simply skipped.
    for (size_t i = 0; i < smokes.size(); ++i) {
        if (ParticleSystem* s = witchParticlesOf(smokes, i)) s->colorOverLifetime = smoke;
        if (ParticleSystem* g = witchParticlesOf(glows, i)) g->colorOverLifetime = glow;
        if (ParticleSystem* f = witchParticlesOf(flames, i)) {
            f->startColor = Color(1, 0, 0, 1);
            f->material()->setColor("_EmissionColor", flameEmission);
        }
    }
}

void witchController::statechange() {
    if (Animator* a = anm.get()) a->setBool("changestate", false);
    // Read back from the animator, so beginChange must have written the stage before this runs.
    const int stage = witchStageOf(anm.get());
    if (stage == 2) {
        startattack = false;
        if (Node* frame = glowframe.get()) frame->setActive(true);
        useCubemap(s2probe);
        // Despite their prefix, the s1 colours belong to the look of stage 2.
        paintBall(s1ballcolor);
        if (Light* l = DLight.get()) l->color = s1lightcolor;
        paintFlameLights(s1flightcol);
        paintParticles(smokecolor, glowcolor, s1flamecolor);
    } else if (stage == 3) {
        startattack = false;
        useCubemap(s3probe);
        paintBall(s3ballcolor);
        if (Light* l = DLight.get()) l->color = s3lightcolor;
        paintFlameLights(s3flightcolor);
        if (Node* frame = glowframe.get()) {
            if (auto* img = frame->getComponent<RawImage>()) img->color = Color(1, 0, 0, 1);
            frame->setActive(true);
            if (auto* clip = frame->getComponent<Animation>()) clip->play();
        }
        paintParticles(smokecolors3, glowcolors3, s3flamecolor);
        // Each call in stage 3 starts a loop of its own, so statechange should run once per
        // change.
        startRoutine(attacklast());
    } else {
        // Stage 1 has no look to paint and logs nothing, yet "changestate" is already cleared.
        return;
    }
    logEvent("witch", "stage " + std::to_string(stage));
}

Routine witchController::attacklast() {
    // Tested only between attacks: if dead is set during the wait, that attack still comes. Waits
    // of 4.5 and 6 s put attacks 4.5 and 10.5 s after the loop starts.
    if (dead) co_return;
    co_await seconds(world().random().range(kLastAttackMin, kLastAttackMax));
    if (Animator* a = anm.get()) a->setBool("attack", true);
    playOnce(attack3sound);
    startRoutine(attacklast());
}

void witchController::death() {
    // The fade is looked for on the camera's first child only, so the order of its children
    // matters; front() needs the test for an empty list.
    if (Camera* cam = Camera::main(world()); cam && !cam->node().children().empty())
        if (auto* fade = cam->node().children().front()->getComponent<shutup>()) fade->shutnow = true;
    // A source of its own rather than ads, which sits on the node switched off below.
    if (AudioSource* cry = deathaudio.get()) cry->play();
    if (Node* frame = glowframe.get()) {
        frame->setActive(true);
        if (auto* clip = frame->getComponent<Animation>()) clip->play();
    }
    if (Node* e = end.get()) e->setActive(true);
    logEvent("witch", "dead");
    node().setActive(false);
}

// left and right are not registered, as start computes them; the routines are left out too, being
// started only from inside the class.
void witchController::reflect(Reflector<witchController>& r) {
    r.field("attack1obj", &witchController::attack1obj)
        .field("attack3obj", &witchController::attack3obj)
        .field("attack2obj", &witchController::attack2obj)
        .field("attackchange", &witchController::attackchange)
        .field("attack1sound", &witchController::attack1sound)
        .field("attack2sound", &witchController::attack2sound)
        .field("attack3sound", &witchController::attack3sound)
        .field("stickball", &witchController::stickball)
        .field("disrefprobe", &witchController::disrefprobe)
        .field("glowframe", &witchController::glowframe)
        .field("end", &witchController::end)
        .field("flames", &witchController::flames)
        .field("flamelights", &witchController::flamelights)
        .field("smokes", &witchController::smokes)
        .field("glows", &witchController::glows)
        .field("attack2from", &witchController::attack2from)
        .field("startpoint", &witchController::startpoint)
        .field("attack3from", &witchController::attack3from)
        .field("deathaudio", &witchController::deathaudio)
        .field("DLight", &witchController::DLight)
        .field("s2probe", &witchController::s2probe)
        .field("s3probe", &witchController::s3probe)
        .field("smokecolor", &witchController::smokecolor)
        .field("glowcolor", &witchController::glowcolor)
        .field("smokecolors3", &witchController::smokecolors3)
        .field("glowcolors3", &witchController::glowcolors3)
        .field("s1lightcolor", &witchController::s1lightcolor)
        .field("s1ballcolor", &witchController::s1ballcolor)
        .field("s1flamecolor", &witchController::s1flamecolor)
        .field("s1flightcol", &witchController::s1flightcol)
        .field("s3lightcolor", &witchController::s3lightcolor)
        .field("s3ballcolor", &witchController::s3ballcolor)
        .field("s3flamecolor", &witchController::s3flamecolor)
        .field("s3flightcolor", &witchController::s3flightcolor)
        .field("dead", &witchController::dead)
        .state("anm", &witchController::anm)
        .state("rb", &witchController::rb)
        .state("startattack", &witchController::startattack)
        .state("player", &witchController::player)
        .state("temp", &witchController::temp)
        .state("ads", &witchController::ads)
        .method("activ", &witchController::activ)
        .method("attack1", &witchController::attack1)
        .method("attack1release", &witchController::attack1release)
        .method("attack2", &witchController::attack2)
        .method("attack3", &witchController::attack3)
        .method("changeattack", &witchController::changeattack)
        .method("lastattackchange", &witchController::lastattackchange)
        .method("statechange", &witchController::statechange)
        .method("death", &witchController::death);
}

}  // namespace gloam

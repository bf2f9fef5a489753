// Ladders (grab, climb, loss, the climb over the top) and crates (grab, hold check, push and pull).
//
// Both are found by rays from frontcheck along its forward direction: ladders by the layer "Ladders", crates
// by the tag "Moveable".
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "player/PlayerController.h"

namespace gloam {

namespace {
constexpr float kClimbStep = 1.0f / 40;  // world units per physics step
constexpr float kFloorProbe = 0.2f;
constexpr float kClimbOverShift = 0.4f;
constexpr float kGrabRay = 0.5f;
constexpr float kHoldRay = 0.4f;
constexpr float kPushStep = 1.0f / 50;
constexpr float kPullStep = 1.0f / 70;
constexpr float kPullMoveUntil = 0.75f;  // s of the pull cycle spent moving ...
constexpr float kPullCycle = 1.0f;       // ... and when the cycle restarts
}  // namespace

// --- Ladders
// -------------------------------------------------------------------------------------------------

// Once per ground contact: only a ground ray hit re-arms canclimb.
void PlayerController::laddergrab() {
    if (!canclimb) return;
    climbing = true;
    canclimb = false;
    setBool("jump", false);
    shouldclimb = false;
    jumping = false;
    setBool("ladder", true);
    startRoutine(canclimbout());
    stopanim = true;
}

// Each grab starts its own sequence; an earlier one still running may arm shouldclimb early.
Routine PlayerController::canclimbout() {
    co_await realSeconds(1.0f);
    stopanim = false;
    co_await realSeconds(2.0f);
    shouldclimb = true;
}

void PlayerController::ladderloss() {
    if (!shouldclimb) return;
    setBool("ladder", false);
    climbing = false;
}

void PlayerController::climbingpart() {
    if (!climbing) {
        setKinematic(false);
        setAnimSpeed(1);
        return;
    }
    setKinematic(true);
    if (upHeld()) {
        shouldclimb = true;
        setBool("Up", true);
        if (animSpeed() == 0) setAnimSpeed(1);
        walkingSpeed = maxSpeed;
        node().translate(Vec3(0, 1, 0) * kClimbStep);
    } else if (downHeld()) {
        std::optional<RaycastHit> floor;
        if (groundcheckpoint)
            floor =
                Physics::raycast(world(), groundcheckpoint->position(), -groundcheckpoint->up(), kFloorProbe);
        const Node* under = floor && floor->collider ? &floor->collider->node() : nullptr;
        if (under && under->compareTag("StairsDown")) {
            setAnimSpeed(0);
            return;
        }
        if (animSpeed() == 0) setAnimSpeed(1);
        setBool("Up", false);
        walkingSpeed = maxSpeed;
        node().translate(Vec3(0, -1, 0) * kClimbStep);
        shouldclimb = false;
    } else {
        walkingSpeed = PlayerController::kRestDivisor;
        if (!stopanim) setAnimSpeed(0);
    }
}

void PlayerController::climbAnim(int start) {
    if (start == 2) {
        node().setPosition(node().position() + Vec3(0, 0, facingLeft() ? -kClimbOverShift : kClimbOverShift));
        if (anm) anm->applyRootMotion = true;
        setKinematic(true);
        stopallmovt = true;
    } else if (start == 1) {
        stopallmovt = false;
        setKinematic(false);
        if (anm) anm->applyRootMotion = false;
    }
}

// --- Crates
// ----------------------------------------------------------------------------------------------------

void PlayerController::pushpull() {
    if (pushmode) {
        pushmode = false;
        setBool("movingobj", false);
        setAnimSpeed(1);
        lastobj = nullptr;
        if (boxsound) boxsound->stop();
        boxsound = nullptr;
        pushmodewait = false;
        return;
    }
    if (!frontcheck) return;
    const auto hit = Physics::raycast(world(), frontcheck->position(), frontcheck->forward(), kGrabRay,
                                      ~ignoreLayerWallJump);
    Node* crate = hit && hit->collider ? &hit->collider->node() : nullptr;
    if (!crate || !crate->compareTag("Moveable")) return;
    pushmode = true;
    setBool("movingobj", true);
    setBool("jump", false);
    lastobj = crate;
    backmovecooldown = 0;
    pushmodewait = true;
    startRoutine(pushmodewaitnot());
    boxsound = crate->getComponent<AudioSource>();
}

Routine PlayerController::pushmodewaitnot() {
    co_await realSeconds(1.0f);
    pushmodewait = false;
}

// A crate that slid away, fell, or has something between it and the character is let go.
void PlayerController::holdcheck() {
    if (!frontcheck) return;
    const auto hit = Physics::raycast(world(), frontcheck->position(), frontcheck->forward(), kHoldRay,
                                      ~ignoreLayerWallJump);
    const Node* n = hit && hit->collider ? &hit->collider->node() : nullptr;
    if (!n || n != lastobj.get()) pushpull();
}

void PlayerController::startboxsound() {
    if (boxsound && !boxsound->isPlaying()) boxsound->play();
}

void PlayerController::stopboxsound() {
    if (boxsound && boxsound->isPlaying()) boxsound->stop();
}

void PlayerController::movecrate(float dz) {
    if (lastobj) lastobj->setPosition(lastobj->position() + Vec3(0, 0, dz));
}

// The character never turns while holding: moving towards the crate pushes, away from it pulls. A crate level
// with the character counts as ahead when moving right and behind when moving left.
void PlayerController::cratemovement(bool right) {
    if (!lastobj) return;
    const bool crateBehind = lastobj->position().z < node().position().z;
    if (right != crateBehind)
        pushstep(right);
    else
        pullstep(right);
}

void PlayerController::pushstep(bool right) {
    if (footstepdue(stepsoundpushingforward)) {
        if (!right) startboxsound();
        footstep();
    }
    setBool("Forward", false);
    node().translate(Vec3(0, 0, 1) * kPushStep);
    movecrate(right ? kPushStep : -kPushStep);
    if (right) startboxsound();
}

// The pull cycle: move until 0.75 s, stand until 1 s, start again; footsteps in two windows of the moving
// part.
void PlayerController::pullstep(bool right) {
    const float dt = world().time().fixedDeltaTime();
    if (backmovecooldown < kPullMoveUntil) {
        setBool("Forward", true);
        if (right) startboxsound();
        node().translate(Vec3(0, 0, -1) * kPullStep);
        movecrate(right ? kPullStep : -kPullStep);
        backmovecooldown += dt;
        if (!right) startboxsound();
        if (backmovecooldown > 0.73f || (backmovecooldown > 0.27f && backmovecooldown < 0.3f)) footstep();
    } else if (backmovecooldown > kPullCycle) {
        backmovecooldown = 0;
    } else {
        stopboxsound();
        backmovecooldown += dt;
    }
}

}  // namespace gloam

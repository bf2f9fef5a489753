// Ground check, walking and footsteps, the air step, jumps, the wall stick and the wall jump.
//
// Walking is not velocity based: each physics step moves the character by 1 / walkingSpeed along its forward
// direction, so a larger divisor is a slower pace. Jumps are impulses on the rigid body.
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
constexpr float kGroundRay = 0.3f;
constexpr float kLandingRay = 0.4f;
constexpr float kWallRay = 0.1f;
constexpr float kAirDivisor = 14;
constexpr float kPaceRamp = 4;       // divisor units per second while walking
constexpr float kWallStickTime = 3;  // s, written to "wallstick"
constexpr float kWallCooldown = 3;   // s, written to walljumpcooldown
constexpr float kGroundJump = 6;     // upward impulse of the ground jump, both sources
constexpr float kJumpRearm = 0.05f;  // s of real time

std::optional<RaycastHit> castDown(World& w, const Ref<Node>& from, float length, LayerMask ignore) {
    if (!from) return std::nullopt;
    return Physics::raycast(w, from->position(), -from->up(), length, ~ignore);
}
}  // namespace

void PlayerController::groundcheck() {
    World& w = world();
    std::optional<RaycastHit> hit = castDown(w, groundcheckpoint, kGroundRay, ignoreLayerGround);
    if (!hit) hit = castDown(w, groundcheckpoint2, kGroundRay, ignoreLayerGround);
    if (hit) {
        canclimb = true;
        onGround = true;
        firstjump = false;
        setBool("grounded", true);
        if (!jumping && !climbing) setBool("jump", false);
        const Node* ground = hit->collider ? &hit->collider->node() : hit->node.get();
        softground = !(ground && (ground->compareTag("HardGround") || ground->compareTag("Moveable")));
    } else {
        onGround = false;
        setBool("grounded", false);
        if (!jumping && !climbing) setBool("jump", false);
    }

    if (jumping && castDown(w, groundcheckpoint, kLandingRay, ignoreLayerGround)) {
        jumping = false;
        playOnce(landsound);
        // A puff of dust where the feet come down, so a landing is seen as well as heard.
        if (smoke) smoke->play();
        walkingSpeed = kAirDivisor;
    }

    // Without an animator there is no "grounded" to read; the ground rays' verdict stands in for it.
    const bool airborne = anm ? !getBool("grounded") : !onGround;
    if (airborne && frontcheck) {
        const auto front = Physics::raycast(w, frontcheck->position(), frontcheck->forward(), kWallRay,
                                            ~ignoreLayerWallJump);
        if (!front) {
            ladderloss();
        } else {
            const Node* n = front->collider ? &front->collider->node() : front->node.get();
            const std::string& layer = w.layers().layerToName(n ? n->layer() : 0);
            if (layer == "Ladders")
                laddergrab();
            else if (layer != "Ropes")
                wallcontact();
        }
    }

    const float dt = w.time().deltaTime();
    const float ws = getFloat("wallstick");
    if (ws > 0) {
        setFloat("wallstick", ws - dt);
        setKinematic(true);
    } else {
        if (!climbing) setKinematic(false);
        setFloat("wallstick", 0);
    }
    if (walljumpcooldown > 0) walljumpcooldown -= dt;

    if (pushmode) holdcheck();

    if (onGround && play) {
        playOnce(landsound);
        play = false;
    }
    if (!onGround) play = true;
}

// After a first stick, a new one needs the character to have turned round since the previous contact.
void PlayerController::wallcontact() {
    if (walljumpcooldown > 0) return;
    const bool faceLeft = facingLeft();
    if (!firstjump || (left && !faceLeft) || (!left && faceLeft)) {
        if (getFloat("wallstick") <= 0) setFloat("wallstick", kWallStickTime);
        walljumpcooldown = kWallCooldown;
    }
    firstjump = true;
    left = faceLeft;
}

void PlayerController::horizontalmovement() {
    const bool right = rightHeld();
    const bool leftward = !right && leftHeld();
    if (!right && !leftward) {
        stopboxsound();
        if (!jumping && !climbing) walkingSpeed = PlayerController::kRestDivisor;
        setBool("walk", false);
        if (pushmode && !pushmodewait) setAnimSpeed(0);
        return;
    }
    if (getFloat("wallstick") > 0 || climbing) return;
    if (!pushmode) {
        node().setEulerAngles(right ? Vec3(0, 0, 0) : Vec3(0, 180, 0));
        stopboxsound();
    }
    if (!onGround || jumping) {
        walkingSpeed = kAirDivisor;
        node().translate(Vec3(0, 0, 1) / walkingSpeed);
        return;
    }
    if (pushmode) {
        cratemovement(right);
        return;
    }
    walkingstep();
}

void PlayerController::walkingstep() {
    if (footstepdue(stepsoundoffset)) footstep();
    node().translate(Vec3(0, 0, 1) / walkingSpeed);
    setBool("walk", true);
    setBool("jump", false);
    // No lower clamp: the pace stops changing once it is at or below maxSpeed.
    if (walkingSpeed > maxSpeed) walkingSpeed -= kPaceRamp * world().time().fixedDeltaTime();
}

// The footstep timer shared by walking and pushing; when a step is due it is re-armed with interval.
bool PlayerController::footstepdue(float interval) {
    bool due = false;
    if (clearsound) {
        stepsound = 0;
        clearsound = false;
        due = true;
    } else if (stepsound > 0) {
        stepsound -= world().time().fixedDeltaTime();
    } else {
        due = true;
    }
    if (due) stepsound = interval;
    return due;
}

// Dust and a random footstep clip for the ground underfoot.
void PlayerController::footstep() {
    if (smoke) smoke->play();
    const auto& clips = softground ? footsounds : hardground;
    if (clips.empty()) return;
    playOnce(clips[static_cast<size_t>(world().cosmeticRandom().range(0, static_cast<int>(clips.size())))]);
}

void PlayerController::jump() {
    jumphandling(kButtonJump);
}

void PlayerController::jumphandling(const JumpForces& f) {
    if (pushmode) pushpull();
    setAnimSpeed(1);
    if (canjump) {
        if (climbing) {
            playOnce(jumpsound);
            climbing = false;
            setKinematic(false);
            if (rb) rb->addForce(Vec3(0, 0, facingLeft() ? 1.0f : -1.0f) * f.ladder, ForceMode::Impulse);
            setBool("jump", true);
            setFloat("wallstick", 0.1f);
            setBool("ladder", false);
            jumping = true;
        } else if (!jumping && onGround) {
            playOnce(jumpsound);
            if (rb) rb->addForce(Vec3(0, kGroundJump, 0), ForceMode::Impulse);
            jumping = true;
            setBool("walk", false);
            setBool("jump", true);
        }
        canjump = false;
        startRoutine(canjumpin());
    }
    // Not gated by canjump; right after a ladder jump in the air the 0.1 s stick it wrote makes this the
    // second half of the same jump: away from the ladder, turned round, and up.
    if (getFloat("wallstick") > 0 && !onGround && !climbing) {
        playOnce(jumpsound);
        walkingSpeed = maxSpeed;
        node().setEulerAngles(facingLeft() ? Vec3(0, 0, 0) : Vec3(0, 180, 0));
        setKinematic(false);
        if (rb) rb->addForce(Vec3(0, 1, 0) * f.wall, ForceMode::Impulse);
        jumping = true;
        setFloat("wallstick", 0);
        setBool("walk", false);
        setBool("jump", true);
        walljumpcooldown = 0;
    }
}

Routine PlayerController::canjumpin() {
    co_await realSeconds(kJumpRearm);
    canjump = true;
}

}  // namespace gloam

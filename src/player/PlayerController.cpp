// Data, creation, the frame and physics loops, the input mapping and the cutscene hand-over.
#include "player/PlayerController.h"

#include "data/SaveKeys.h"
#include "engine/anim/Animator.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "level/controlsSetup.h"
#include "platform/SaveStore.h"
#include "player/CameraControl.h"
#include "player/CameraShaker.h"
#include "player/FixedJoystick.h"
#include "player/PlayerKeys.h"

namespace gloam {

// defmat and anmcontroller are not registered here; findparts() fills them again at start.
void PlayerController::reflect(Reflector<PlayerController>& r) {
    r.field("chkpoints", &PlayerController::chkpoints)
        .field("caminitpos", &PlayerController::caminitpos)
        .field("control", &PlayerController::control)
        .field("maxSpeed", &PlayerController::maxSpeed)
        .field("stepsoundoffset", &PlayerController::stepsoundoffset)
        .field("stepsoundpushingforward", &PlayerController::stepsoundpushingforward)
        .field("groundcheckpoint", &PlayerController::groundcheckpoint)
        .field("groundcheckpoint2", &PlayerController::groundcheckpoint2)
        .field("frontcheck", &PlayerController::frontcheck)
        .field("playabledir", &PlayerController::playabledir)
        .field("ignoreLayerGround", &PlayerController::ignoreLayerGround)
        .field("ignoreLayerWallJump", &PlayerController::ignoreLayerWallJump)
        .field("footsounds", &PlayerController::footsounds)
        .field("hardground", &PlayerController::hardground)
        .field("jumpsound", &PlayerController::jumpsound)
        .field("landsound", &PlayerController::landsound)
        .field("acidjump", &PlayerController::acidjump)
        .field("burnsound", &PlayerController::burnsound)
        .field("camhit", &PlayerController::camhit)
        .field("smoke", &PlayerController::smoke)
        .field("fixedJoystick", &PlayerController::fixedJoystick)
        .field("teleportmat", &PlayerController::teleportmat)
        .field("burntmat", &PlayerController::burntmat)
        .field("burntemplate", &PlayerController::burntemplate)
        .field("teleporttemplate", &PlayerController::teleporttemplate)
        .field("tail", &PlayerController::tail)
        .field("eye1", &PlayerController::eye1)
        .field("eye2", &PlayerController::eye2)
        .field("acidbubbles", &PlayerController::acidbubbles)
        .field("bloodsplattered", &PlayerController::bloodsplattered)
        .field("bodyparts", &PlayerController::bodyparts)
        .field("camerablood", &PlayerController::camerablood)
        .field("chkpntpopup", &PlayerController::chkpntpopup)
        .field("body", &PlayerController::body)
        .state("rb", &PlayerController::rb)
        .state("shaker", &PlayerController::shaker)
        .state("colid", &PlayerController::colid)
        .state("ads", &PlayerController::ads)
        .state("boxsound", &PlayerController::boxsound)
        .state("maincam", &PlayerController::maincam)
        .state("lastobj", &PlayerController::lastobj)
        .state("anm", &PlayerController::anm)
        .state("walkingSpeed", &PlayerController::walkingSpeed)
        .state("stepsound", &PlayerController::stepsound)
        .state("jumping", &PlayerController::jumping)
        .state("onGround", &PlayerController::onGround)
        .state("left", &PlayerController::left)
        .state("firstjump", &PlayerController::firstjump)
        .state("climbing", &PlayerController::climbing)
        .state("canclimb", &PlayerController::canclimb)
        .state("canjump", &PlayerController::canjump)
        .state("shouldclimb", &PlayerController::shouldclimb)
        .state("stopanim", &PlayerController::stopanim)
        .state("pushmode", &PlayerController::pushmode)
        .state("pushmodewait", &PlayerController::pushmodewait)
        .state("play", &PlayerController::play)
        .state("walljumpcooldown", &PlayerController::walljumpcooldown)
        .state("backmovecooldown", &PlayerController::backmovecooldown)
        .state("clearsound", &PlayerController::clearsound)
        .state("softground", &PlayerController::softground)
        .state("cutscene", &PlayerController::cutscene)
        .state("canteleport", &PlayerController::canteleport)
        .state("stopallmovt", &PlayerController::stopallmovt)
        .state("tempset", &PlayerController::tempset)
        .method("jump", &PlayerController::jump)
        .method("pushpull", &PlayerController::pushpull)
        .method("climbAnim", &PlayerController::climbAnim)
        .method("cutscenehandle", &PlayerController::cutscenehandle)
        .method("burn", &PlayerController::burn)
        .method("gameovr", &PlayerController::gameovr);
}

// The main camera is looked up by its tag rather than through the render system: at creation the camera's
// own node may not have woken yet.
static Camera* findMainCamera(World& world) {
    // The tag lookup is only the fallback. The result is null when no node has the tag or the
    // tagged node has no Camera, so callers test it.
    if (Camera* c = Camera::main(world)) return c;
    Node* n = world.findWithTag("MainCamera");
    return n ? n->getComponent<Camera>() : nullptr;
}

// The camera must be found before resumeAtCheckpoint(), which enables its follow and moves it. The
// control bindings are loaded afterwards whether or not the resume succeeded.
void PlayerController::awake() {
    world().time().setTargetFrameRate(60);
    maincam = findMainCamera(world());
    if (saveStore().loadBool(SaveKeys::Canchkpnt)) resumeAtCheckpoint();
    tempset = saveStore().load<gamepadsetting>(SaveKeys::Gamepad);
}

void PlayerController::resumeAtCheckpoint() {
    // This runs before the index check, so in this scene the opening cutscene is removed even when
    // the saved checkpoint turns out to be unusable. The follow is enabled directly, the same step
    // cutscenehandle(false) takes when a cutscene ends.
    if (world().scenes().activeSceneName() == "The Graveyard") {
        if (maincam)
            if (auto* cc = maincam->node().getComponent<CameraControl>()) cc->setEnabled(true);
        // Switched off at once, not only at the end of the frame when the removal happens: a cue at the
        // timeline's very start would otherwise still take the character and the camera.
        if (Node* cutsceneNode = playabledir.get()) {
            cutsceneNode->setActive(false);
            world().destroy(cutsceneNode);
        }
    }
    const int i = saveStore().loadInt(SaveKeys::Curchkpnt);
    // A saved index outside the list (a level edited since the save) starts the level from its beginning.
    if (i < 0 || i >= static_cast<int>(chkpoints.size()) || !chkpoints[i]) {
        logWarning("PlayerController: saved checkpoint " + std::to_string(i) + " is not in the " +
                   std::to_string(chkpoints.size()) +
                   " checkpoints of this level; starting from its beginning");
        return;
    }
    // Read before the loop, because the loop also retires checkpoint i itself.
    const Vec3 p = chkpoints[i]->position();
    // Every checkpoint up to and including the saved one goes: for i = 2, entries 0, 1 and 2 are
    // removed and only those from 3 on can still be reached.
    for (int k = 0; k <= i; ++k) {
        if (!chkpoints[k]) continue;
        // Destroying waits for the end of the frame; deactivating takes the trigger out of the physics world
        // now, so the first physics step cannot take the checkpoint the character stands in a second time.
        chkpoints[k]->setActive(false);
        world().destroy(chkpoints[k].get());
    }
    node().setPosition(p);
    // The camera is shifted along z only and keeps its height and its x distance. With p.z = 40
    // and caminitpos = -2 it lands at z 38.
    if (maincam) {
        const Vec3 c = maincam->node().position();
        maincam->node().setPosition(Vec3(c.x, c.y, p.z + caminitpos));
    }
}

void PlayerController::start() {
    world().time().setTargetFrameRate(60);
    findparts();
}

// Each part may be absent, and the small helpers below check for that. defmat and anmcontroller
// record the material and animator controller found at start; cutsceneend() puts that controller
// back, so it has to be recorded before a cutscene ends.
void PlayerController::findparts() {
    if (!maincam) maincam = findMainCamera(world());
    if (maincam) shaker = maincam->node().getComponent<CameraShaker>();
    colid = node().getComponent<CapsuleCollider>();
    ads = node().getComponent<AudioSource>();
    rb = node().getComponent<Rigidbody>();
    anm = node().getComponent<Animator>();
    if (body) defmat = body->material();
    if (anm) anmcontroller = anm->runtimeAnimatorController();
}

void PlayerController::update() {
    // stopallmovt, which climbAnim() holds during the climb over the top, blocks the pause key and
    // the ground check too, not just movement.
    if (stopallmovt) return;
    Input& in = world().input();
    if (!cutscene) {
        groundcheck();
        if (in.getKeyDown(tempset.pause) || in.getKeyDown(KeyCode::Escape))
            if (control) control->pausemenuset();
    }
    // The time scale is read after the pause key is handled, so if opening the menu stops time, a
    // jump or grab pressed in the same frame is dropped.
    if (!cutscene && world().time().timeScale() > 0) actionstep();
}

void PlayerController::actionstep() {
    Input& in = world().input();
    if (in.getKeyDown(PlayerKeys::Jump) || in.getKeyDown(tempset.jump)) jumphandling(kKeyJump);
    // pushpull() both grabs and lets go, so the keys are joined in one condition: two of them
    // pressed in the same frame call it once, where separate calls would grab and release at once.
    if (in.getKeyDown(PlayerKeys::GrabAlt) || in.getKeyDown(PlayerKeys::Grab) ||
        in.getKeyDown(tempset.action))
        pushpull();
}

void PlayerController::fixedUpdate() {
    if (stopallmovt || cutscene || world().time().timeScale() <= 0) return;
    // Climbing goes first, so the kinematic state and any walkingSpeed it sets are in place when
    // horizontal movement runs.
    climbingpart();
    horizontalmovement();
}

// --- Input mapping
// ------------------------------------------------------------------------------------------

Vec2 PlayerController::joystickValue() const {
    // Without an on-screen joystick the value is (0, 0), which stays inside the 0.01 thresholds
    // below and so never counts as held.
    return fixedJoystick ? Vec2(fixedJoystick->horizontal(), fixedJoystick->vertical()) : Vec2(0.0f);
}

bool PlayerController::rightHeld() const {
    const Input& in = world().input();
    // Any one source is enough. The joystick has to pass 0.01, so a reading of 0.005 is ignored.
    return in.getKey(PlayerKeys::Right) || in.getAxis("Horizontal") > 0 || joystickValue().x > 0.01f;
}

bool PlayerController::leftHeld() const {
    // Right wins when both directions are held, so callers never see left and right true together.
    if (rightHeld()) return false;
    const Input& in = world().input();
    return in.getKey(PlayerKeys::Left) || in.getAxis("Horizontal") < 0 || joystickValue().x < -0.01f;
}

// The stick axis "Vertical" is negative upwards, the opposite of the on-screen joystick.
bool PlayerController::upHeld() const {
    // Up exists only on a ladder; elsewhere the same keys and axes report nothing here.
    if (!climbing) return false;
    const Input& in = world().input();
    return in.getKey(PlayerKeys::Up) || in.getAxis("Vertical") < 0 || joystickValue().y > 0.01f;
}

bool PlayerController::downHeld() const {
    // Up wins over down, as right does over left, so climbingpart() gets at most one direction.
    if (!climbing || upHeld()) return false;
    const Input& in = world().input();
    return in.getKey(PlayerKeys::Down) || in.getAxis("Vertical") > 0 || joystickValue().y < -0.01f;
}

// --- Small shared helpers
// -------------------------------------------------------------------------------------

// The character only ever faces Euler (0, 0, 0) or (0, 180, 0).
bool PlayerController::facingLeft() const {
    // The wide range absorbs rounding in the angle: 179.9 and 180.1 both count as left, while 0.1
    // and 359.9 count as right.
    const float y = node().eulerAngles().y;
    return y > 90.0f && y < 270.0f;
}

// This and the setters below do nothing when the component is missing, so callers need no checks
// of their own.
void PlayerController::setKinematic(bool on) {
    if (rb) rb->setKinematic(on);
}

void PlayerController::setAnimSpeed(float s) {
    if (anm) anm->speed = s;
}

float PlayerController::animSpeed() const {
    // Without an animator the speed reads as 1, so climbingpart() does not take it for a paused
    // animation that needs restarting.
    return anm ? anm->speed : 1.0f;
}

void PlayerController::setBool(const char* name, bool v) {
    if (anm) anm->setBool(name, v);
}

bool PlayerController::getBool(const char* name) const {
    return anm ? anm->getBool(name) : false;
}

void PlayerController::setFloat(const char* name, float v) {
    if (anm) anm->setFloat(name, v);
}

float PlayerController::getFloat(const char* name) const {
    return anm ? anm->getFloat(name) : 0.0f;
}

void PlayerController::playOnce(const std::shared_ptr<AudioClip>& clip) {
    if (ads && clip) ads->playOneShot(clip);
}

// --- Cutscenes
// ---------------------------------------------------------------------------------------------------

void PlayerController::cutscenehandle(bool cs) {
    CameraControl* cc = maincam ? maincam->node().getComponent<CameraControl>() : nullptr;
    // Taking over sets the flag that stops input, ground checks and physics movement, and disables
    // the follow so it does not pull against the cutscene's camera.
    if (cs) {
        cutscene = true;
        if (cc) cc->setEnabled(false);
        return;
    }
    // On hand-back the animator is disabled at once, but the cutscene flag stays set until
    // cutsceneend() has finished. The camera therefore follows again about half a second before
    // the player regains control.
    if (anm) {
        anm->setEnabled(false);
        anm->applyRootMotion = false;
    }
    startRoutine(cutsceneend());
    if (cc) cc->setEnabled(true);
    if (playabledir) world().destroy(playabledir.get());
}

// Real time, so the hand-back also completes while the game is paused.
Routine PlayerController::cutsceneend() {
    // The animator has no controller during the wait. Afterwards the one recorded by findparts()
    // is put back before the animator is enabled, so it does not start running without one.
    if (anm) anm->setRuntimeAnimatorController(nullptr);
    co_await realSeconds(0.5f);
    if (anm) {
        anm->setRuntimeAnimatorController(anmcontroller);
        anm->setEnabled(true);
    }
    // Cleared last, so input and movement return only once the animator has been set up again.
    cutscene = false;
}

}  // namespace gloam

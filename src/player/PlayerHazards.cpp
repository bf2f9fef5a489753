// Contacts (checkpoints, zombies, the finish, teleporters, hazards), the death sequences and the teleport.
//
// Every death freezes the character (stopallmovt) for good and hands the level flow a delay before the
// game-over panel; only the teleport gives the character back.
#include <algorithm>

#include "data/SaveKeys.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/NamedOperation.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "level/checkPoint.h"
#include "level/controlsSetup.h"
#include "mechanics/teleporter.h"
#include "platform/SaveStore.h"
#include "player/CameraShaker.h"
#include "player/PlayerController.h"

namespace gloam {

namespace {

// The zombie and the graveyard ending belong to the enemy and story modules; the character reaches them
// through the registry by their registered names, as scene events do, so this module does not depend on them.
// The program checks both names when it starts.
const NamedOperation kKillEnemy{"ZombieControl", "killenemy"};
const NamedOperation kEndGraveyard{"graveyardcontroller", "End"};

constexpr float kDissolveStep = 0.05f;
constexpr float kReappearStep = 0.02f;
constexpr float kDissolveWait = 0.04f;  // s of game time between dissolve steps

}  // namespace

// --- Contacts
// ----------------------------------------------------------------------------------------------------

void PlayerController::onTriggerEnter(Collider& other) {
    const Node& o = other.node();
    if (o.compareTag("chkpoint")) takecheckpoint(other);
    if (o.compareTag("Zombie")) zombiecontact(other);
    if (o.compareTag("Finish")) finish();
    if (o.compareTag("Teleporter") && canteleport) startRoutine(teleport(&other));
    if (o.compareTag("Acid")) startRoutine(aciddeath());
    if (o.compareTag("Spikes")) startRoutine(spikedeath());
    if (o.compareTag("ice")) {
        icepush(o);
        startRoutine(zombiebossdeath());
    }
    if (o.compareTag("trap1")) startRoutine(trap1death(o.position().x < node().position().x));
    if (o.compareTag("trap2")) startRoutine(trap2death(Ref<Node>(&other.node())));
    if (o.compareTag("trap3")) startRoutine(trap3death(o.position().z < node().position().z));
    if (o.compareTag("trap6")) startRoutine(trap6death(Ref<Node>(&other.node())));
    if (o.compareTag("Fire")) startRoutine(burn());
}

void PlayerController::onCollisionEnter(Collision& collision) {
    const Node* o = collision.collider ? &collision.collider->node() : collision.node.get();
    if (!o) return;
    if (o->compareTag("zombieboss")) startRoutine(zombiebossdeath());
    if (o->compareTag("ice")) {
        icepush(*o);
        startRoutine(zombiebossdeath());
    }
}

// A checkpoint volume without its checkPoint is skipped whole: saving "canchkpnt" without a new index would
// resume the level at whatever index was saved before.
void PlayerController::takecheckpoint(Collider& other) {
    checkPoint* cp = other.node().getComponent<checkPoint>();
    if (!cp) return;
    const int index = cp->index;
    saveStore().save(SaveKeys::Curchkpnt, index);
    cp->dest();
    saveStore().save(SaveKeys::Canchkpnt, true);
    if (chkpntpopup && control) world().instantiate(*chkpntpopup, &control->node());
    logEvent("checkpoint", std::to_string(index));
}

void PlayerController::zombiecontact(Collider& other) {
    stopallmovt = true;
    if (anm) {
        anm->setTrigger("Death");
        anm->setInteger("deathtype", 0);
    }
    setKinematic(true);
    if (anm) anm->applyRootMotion = false;
    if (colid) colid->setEnabled(false);
    kKillEnemy.call(other.node());
}

void PlayerController::finish() {
    float d = 0.2f;
    if (maincam)
        if (kEndGraveyard.componentOn(maincam->node())) {
            kEndGraveyard.call(maincam->node());
            d = 6;
        }
    // The moment the finish is reached, so a log shows the panel's delay after it.
    logEvent("finish", d == 6 ? "6" : "0.2");
    if (control) control->lvlcomplete(d);
}

void PlayerController::gameovr() {
    logEvent("death", "gameovr");
    if (control) control->gameOverr(4);
}

// Thrown away from the ice along z.
void PlayerController::icepush(const Node& ice) {
    if (!rb) return;
    const Vec3 p = node().position();
    const Vec3 centre = p + Vec3(0, 0, ice.position().z > p.z ? 1.0f : -1.0f);
    rb->addExplosionForce(600, centre, 50, 0, ForceMode::Force);
}

// --- Shared steps
// ---------------------------------------------------------------------------------------------

void PlayerController::blood() {
    if (!bloodsplattered) return;
    const Vec3 p = node().position();
    world().instantiate(*bloodsplattered, Vec3(p.x, p.y + 0.8f, p.z), Quat(1, 0, 0, 0));
}

void PlayerController::hideeyes(bool andTail) {
    if (eye1) eye1->setActive(false);
    if (eye2) eye2->setActive(false);
    if (andTail && tail) tail->setActive(false);
}

void PlayerController::stopwalk() {
    setBool("walk", false);
    setBool("jump", false);
}

// The dissolve value is the float "value" of the body's own material.
Material* PlayerController::bodymaterial() const {
    return body ? body->material().get() : nullptr;
}

// Raises the dissolve value in steps until limit, then shows the body fully gone; eyes and tail vanish once
// the value passes hideAbove. Without a body there is nothing to dissolve.
Routine PlayerController::dissolve(float limit, float hideAbove) {
    while (Material* m = bodymaterial()) {
        const float v = m->getFloat("value");
        if (v >= limit) {
            m->setFloat("value", 1);
            break;
        }
        m->setFloat("value", v + kDissolveStep);
        co_await seconds(kDissolveWait);
        Material* now = bodymaterial();
        if (now && now->getFloat("value") > hideAbove && tail && tail->activeSelf()) hideeyes(true);
    }
}

// --- Death sequences
// ----------------------------------------------------------------------------------------------

Routine PlayerController::burn() {
    // Usually started on a flame thrower, trap or boss: this reference notices the character going away.
    Ref<PlayerController> self(this);
    logEvent("death", "burn");
    if (control) control->gameOverr(4);
    stopallmovt = true;
    Ref<Node> fire;
    if (burntemplate) {
        const Vec3 p = node().position();
        fire = world().instantiate(*burntemplate, Vec3(p.x + 0.5f, p.y, p.z), Quat(1, 0, 0, 0), &node());
    }
    if (body) body->setMaterial(burntmat);
    co_await dissolve(1, 0.8f);
    if (!self) co_return;
    stopwalk();
    playOnce(burnsound);
    co_await seconds(0.3f);
    if (!self) co_return;
    hideeyes(true);
    co_await seconds(3);
    if (!self) co_return;
    if (fire) world().destroy(fire.get());
}

Routine PlayerController::aciddeath() {
    logEvent("death", "aciddeath");
    if (control) control->gameOverr(4);
    playOnce(acidjump);
    stopallmovt = true;
    co_await seconds(0.05f);
    if (body) body->setMaterial(burntmat);
    // The body stays dynamic while it dissolves, so the character sinks into the acid.
    co_await dissolve(0.5f, 0.5f);
    stopwalk();
    Ref<Node> bubbles;
    if (acidbubbles) {
        const Vec3 p = node().position();
        bubbles = world().instantiate(*acidbubbles, Vec3(p.x + 1, p.y, p.z), Quat(1, 0, 0, 0), &node());
    }
    setKinematic(true);
    co_await seconds(3);
    if (bubbles) world().destroy(bubbles.get());
}

Routine PlayerController::bleedout() {
    setKinematic(true);
    blood();
    co_await seconds(0.8f);
    hideeyes(false);
}

void PlayerController::playDeathClip(int deathtype) {
    if (!anm) return;
    anm->setInteger("deathtype", deathtype);
    anm->setTrigger("Death");
}

Routine PlayerController::spikedeath() {
    logEvent("death", "spikedeath");
    if (control) control->gameOverr(4);
    stopallmovt = true;
    stopwalk();
    playDeathClip(1);
    co_await bleedout();
}

// The character rides the trap from here on.
Routine PlayerController::trap2death(Ref<Node> par) {
    logEvent("death", "trap2death");
    if (control) control->gameOverr(4);
    stopallmovt = true;
    stopwalk();
    if (par) node().setParent(par.get());
    playDeathClip(1);
    co_await bleedout();
}

// Crushed: the pose freezes where it is, no death clip.
Routine PlayerController::trap6death(Ref<Node> par) {
    logEvent("death", "trap6death");
    if (control) control->gameOverr(4);
    stopallmovt = true;
    if (par) node().setParent(par.get());
    stopwalk();
    setAnimSpeed(0);
    co_await bleedout();
}

Routine PlayerController::trap1death(bool left) {
    return piecesdeath(left, false);
}

Routine PlayerController::trap3death(bool left) {
    return piecesdeath(left, true);
}

// The two deaths that cut the body into loose pieces and throw everything nearby.
Routine PlayerController::piecesdeath(bool left, bool trap3) {
    logEvent("death", trap3 ? "trap3death" : "trap1death");
    if (control) control->gameOverr(8);
    if (maincam) maincam->requiresOpaqueTexture = true;
    stopallmovt = true;
    stopwalk();
    if (body) body->setEnabled(false);
    if (tail) tail->setActive(false);
    if (colid) colid->setEnabled(false);
    hideeyes(false);
    setKinematic(true);

    blood();
    const Vec3 p = node().position();
    if (bodyparts) world().instantiate(*bodyparts, p, node().rotation());

    std::vector<Rigidbody*> bodies;
    for (Collider* c : Physics::overlapSphere(world(), p, 20, LayerMask::everything())) {
        Rigidbody* b = c->attachedRigidbody();
        if (b && std::find(bodies.begin(), bodies.end(), b) == bodies.end()) bodies.push_back(b);
    }
    constexpr float kForce = 10, kRadius = 20, kUp = 2;
    if (!trap3) {
        const Vec3 centre = left ? Vec3(p.x - 2, p.y, p.z) : Vec3(p.x + 2, p.y, p.z);
        for (Rigidbody* b : bodies) b->addExplosionForce(kForce, centre, kRadius, kUp, ForceMode::Impulse);
    } else {
        const int n = static_cast<int>(bodies.size());
        const int r = n < 2 ? 1 : world().random().range(1, n);
        for (int i = 0; i < n; ++i) {
            const bool sideways = i == r - 2 || i == r - 1;
            const Vec3 centre = sideways ? Vec3(p.x - 2, p.y, p.z)
                                         : (left ? Vec3(p.x, p.y, p.z - 2) : Vec3(p.x, p.y, p.z + 2));
            bodies[static_cast<size_t>(i)]->addExplosionForce(kForce, centre, kRadius, kUp,
                                                              ForceMode::Impulse);
        }
    }

    if (!trap3) {
        co_await seconds(1);
        if (!left) co_return;
    } else {
        co_await seconds(1.3f);
    }
    if (shaker) {
        shaker->setEnabled(true);
        if (trap3)
            shaker->ShakeOnce(1.2f, 2.1f, 0.3f, 0.5f);
        else
            shaker->ShakeOnce(1.6f, 2.8f, 0.5f, 0.8f);
    }
    playOnce(camhit);
    co_await seconds(0.3f);
    if (camerablood) camerablood->setActive(true);
}

Routine PlayerController::zombiebossdeath() {
    logEvent("death", "zombiebossdeath");
    if (control) control->gameOverr(2);
    stopallmovt = true;
    stopwalk();
    playDeathClip(1);
    // Dynamic, so a character thrown by the boss or the ice keeps flying.
    setKinematic(false);
    blood();
    co_await seconds(0.8f);
    if (eye1) eye1->setActive(false);
    if (colid) {
        colid->setRadius(0.1f);
        colid->setHeight(0.1f);
        colid->setCenter(Vec3(0, 0.07f, 0));
    }
    if (eye2) eye2->setActive(false);
    co_await seconds(5);
    setKinematic(true);
}

// --- Teleport
// ------------------------------------------------------------------------------------------------------

Routine PlayerController::teleport(Ref<Collider> gate) {
    Ref<PlayerController> self(this);
    stopallmovt = true;
    canteleport = false;
    if (body) body->setMaterial(teleportmat);
    stopwalk();
    co_await dissolve(1, 0.8f);
    if (!self) co_return;

    if (auto* gateway = gate ? gate->node().getComponent<teleporter>() : nullptr; gateway && gateway->target)
        node().setPosition(gateway->target->position());
    co_await seconds(0.1f);
    if (!self) co_return;

    Ref<Node> effect;
    if (teleporttemplate)
        effect = world().instantiate(*teleporttemplate, node().position(), Quat(1, 0, 0, 0));

    while (Material* m = bodymaterial()) {
        const float v = m->getFloat("value");
        if (v <= 0) {
            m->setFloat("value", 0);
            break;
        }
        m->setFloat("value", v - kReappearStep);
        co_await seconds(kDissolveWait);
        if (!self) co_return;
        Material* now = bodymaterial();
        if (now && now->getFloat("value") < 0.3f && tail && !tail->activeSelf()) {
            if (eye1) eye1->setActive(true);
            if (eye2) eye2->setActive(true);
            tail->setActive(true);
        }
    }

    if (body) body->setMaterial(defmat);
    stopallmovt = false;
    co_await seconds(1);
    if (!self) co_return;
    if (effect) world().destroy(effect.get());
    canteleport = true;
}

}  // namespace gloam

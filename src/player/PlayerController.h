#pragma once
// The player character: its state flags, input, ground check, movement, ladders, crates, contacts, deaths,
// teleport and cutscene hand-over. One component on the node tagged "Player".
//
// The frame step (update) runs the ground check, the pause key and the jump/action keys; the physics step
// (fixedUpdate) climbs, walks or moves a crate. Everything that waits is a routine on this component, except
// `burn` and `teleport`, which other components may start on themselves.
//
// Split by concern: PlayerController.cpp (data, creation, the two loops, input, cutscenes),
// PlayerMovement.cpp (ground check, walking, jumps, wall jumps), PlayerClimbing.cpp (ladders and crates),
// PlayerHazards.cpp (contacts, deaths, teleport).
#include <memory>
#include <string>
#include <vector>

#include "data/gamepadsetting.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

// `walkingSpeed` at rest: the divisor the walk eases down to (shared by movement and climbing).
inline constexpr float kRestDivisor = 12;

class Animator;
class AudioSource;
class Camera;
class CameraShaker;
class CapsuleCollider;
class FixedJoystick;
class Material;
class Node;
class ParticleSystem;
class Renderer;
class Rigidbody;
class Template;
class controlsSetup;
struct AnimatorController;
struct AudioClip;

class PlayerController : public Component {
  public:
    static void reflect(Reflector<PlayerController>& r);

    // --- Editor-set values -------------------------------------------------------------------------------
    std::vector<Ref<Node>> chkpoints;   // the level's checkpoints in index order; entry i must carry index i
    float caminitpos = 0;               // camera's z distance from the character on a checkpoint resume
    Ref<controlsSetup> control;         // the level's HUD; without it deaths, pause and the finish do nothing
    float maxSpeed = 0;                 // smallest walking divisor = fastest pace; 0 would divide by zero
    float stepsoundoffset = 0;          // s between footsteps while walking
    float stepsoundpushingforward = 0;  // s between footsteps while pushing a crate
    Ref<Node> groundcheckpoint;         // origin of ground ray 1 (and of the landing and floor probes)
    Ref<Node> groundcheckpoint2;        // origin of ground ray 2
    Ref<Node> frontcheck;               // origin of the forward rays (walls, ladders, crates)
    Ref<Node> playabledir;              // node carrying the level's cutscene; destroyed once it is over
    LayerMask ignoreLayerGround;        // layers the ground rays skip (put the character's own layer here)
    LayerMask ignoreLayerWallJump;      // layers the forward rays skip
    std::vector<std::shared_ptr<AudioClip>> footsounds;  // footsteps on soft ground
    std::vector<std::shared_ptr<AudioClip>> hardground;  // footsteps on hard ground ("HardGround", crates)
    std::shared_ptr<AudioClip> jumpsound, landsound, acidjump, burnsound, camhit;
    Ref<ParticleSystem> smoke;                   // dust puff with each footstep
    Ref<FixedJoystick> fixedJoystick;            // the touch joystick; none reads as centred
    std::shared_ptr<Material> teleportmat;       // dissolve material of the teleport; offers float "value"
    std::shared_ptr<Material> burntmat;          // dissolve material of fire and acid; offers float "value"
    std::shared_ptr<Template> burntemplate;      // fire effect, spawned on the character
    std::shared_ptr<Template> teleporttemplate;  // effect where the character reappears
    Ref<Node> tail, eye1, eye2;                  // parts hidden when the character burns, dissolves or dies
    std::shared_ptr<Template> acidbubbles;       // acid effect, spawned on the character
    std::shared_ptr<Template> bloodsplattered;   // blood splash, spawned in the world
    std::shared_ptr<Template> bodyparts;         // the character in loose physical pieces
    Ref<Node> camerablood;                       // lens-blood overlay, inactive until a trap1/trap3 death
    std::shared_ptr<Template> chkpntpopup;       // pop-up spawned under the HUD when a checkpoint is taken
    Ref<Renderer> body;                          // the body mesh whose material the sequences swap

    // --- Found at creation and start ----------------------------------------------------------------------
    Ref<Rigidbody> rb;
    Ref<CameraShaker> shaker;  // the camera-shake service on the main camera
    Ref<CapsuleCollider> colid;
    Ref<AudioSource> ads;              // plays every one-shot of the character
    Ref<AudioSource> boxsound;         // the held crate's own source, or none
    std::shared_ptr<Material> defmat;  // the body's own material, put back after a teleport
    Ref<Camera> maincam;
    Ref<Node> lastobj;  // the crate being pushed or pulled
    Ref<Animator> anm;
    std::shared_ptr<AnimatorController> anmcontroller;  // put back after a cutscene

    // --- Run-time state ------------------------------------------------------------------------------------
    // The walking step's divisor at rest, where every stop and landing sets it back.
    static constexpr float kRestDivisor = 12;
    float walkingSpeed = kRestDivisor;  // divisor of the walking step: 12 at rest, 14 in the air; read by the camera
    float stepsound = 0;      // s until the next footstep
    bool jumping = false;     // a jump is in progress; cleared only by the landing ray
    bool onGround = false;
    bool left = false;       // faced left at the last wall contact
    bool firstjump = false;  // a wall was already touched since leaving the ground
    bool climbing = false;
    bool canclimb = true;        // re-armed by every ground contact
    bool canjump = true;         // re-armed 0.05 s of real time after each jump press
    bool shouldclimb = true;     // losing the ladder in front ends the climb
    bool stopanim = false;       // idling on the ladder does not freeze the pose
    bool pushmode = false;       // a crate is held
    bool pushmodewait = false;   // the first second after grabbing a crate
    bool play = true;            // the landing latch
    float walljumpcooldown = 0;  // s before the next wall stick may start
    float backmovecooldown = 0;  // s into the pull cycle
    bool clearsound = true;      // the very first footstep plays at once
    bool softground = true;      // choice of footstep clips
    bool cutscene = false;       // a cutscene owns the character
    bool canteleport = true;
    bool stopallmovt = false;  // frozen: no input, ground check or movement; set by deaths and other parts
    gamepadsetting tempset;    // the player's gamepad codes for pause, action and jump

    // --- Operations
    // ------------------------------------------------------------------------------------------ The
    // on-screen jump button (the weak-impulse variant of the jump keys).
    void jump();
    // Grabs the crate in front, or lets go of the one held.
    void pushpull();
    // Animation events of the climb over a ladder top: 2 at its start, 1 at its end; other values do nothing.
    void climbAnim(int start);
    // true: a cutscene takes the character and the camera; false: gives them back (input returns 0.5 s
    // later).
    void cutscenehandle(bool cs);
    // The burning death, returned unstarted: the caller starts it on itself, so it ends with the caller.
    Routine burn();
    // The teleport through the trigger `gate`, whose node carries a teleporter with a target. A weak handle:
    // the gate may be gone by the time the character reappears.
    Routine teleport(Ref<Collider> gate);
    // The zombie's kill ends the game after 4 s.
    void gameovr();

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(Collision& collision) override;

  private:
    // Impulses of one jump source: the keys push harder off ladders, the on-screen button harder off walls.
    struct JumpForces {
        float ladder;
        float wall;
    };
    static constexpr JumpForces kKeyJump{8, 6};
    static constexpr JumpForces kButtonJump{1, 8};

    // PlayerController.cpp
    void resumeAtCheckpoint();
    void findparts();
    void actionstep();
    bool rightHeld() const;
    bool leftHeld() const;
    bool upHeld() const;
    bool downHeld() const;
    Vec2 joystickValue() const;
    bool facingLeft() const;
    void setKinematic(bool on);
    void setAnimSpeed(float s);
    float animSpeed() const;
    void setBool(const char* name, bool v);
    bool getBool(const char* name) const;
    void setFloat(const char* name, float v);
    float getFloat(const char* name) const;
    void playOnce(const std::shared_ptr<AudioClip>& clip);
    Routine cutsceneend();

    // PlayerMovement.cpp
    void groundcheck();
    void wallcontact();
    void horizontalmovement();
    void walkingstep();
    bool footstepdue(float interval);
    void footstep();
    void jumphandling(const JumpForces& f);
    Routine canjumpin();

    // PlayerClimbing.cpp
    void laddergrab();
    void ladderloss();
    void climbingpart();
    void holdcheck();
    void cratemovement(bool right);
    void pushstep(bool right);
    void pullstep(bool right);
    void movecrate(float dz);
    void startboxsound();
    void stopboxsound();
    Routine canclimbout();
    Routine pushmodewaitnot();

    // PlayerHazards.cpp
    void takecheckpoint(Collider& other);
    void zombiecontact(Collider& other);
    void finish();
    void icepush(const Node& ice);
    void blood();
    void hideeyes(bool andTail);
    // The end the blade deaths share: the body stops, bleeds and its eyes go out 0.8 s later.
    Routine bleedout();
    void playDeathClip(int deathtype);
    void stopwalk();
    Material* bodymaterial() const;
    Routine dissolve(float limit, float hideAbove);
    Routine aciddeath();
    Routine spikedeath();
    Routine trap1death(bool left);
    Routine trap2death(Ref<Node> par);
    Routine trap3death(bool left);
    Routine trap6death(Ref<Node> par);
    Routine zombiebossdeath();
    Routine piecesdeath(bool left, bool trap3);
};

}  // namespace gloam

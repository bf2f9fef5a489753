#pragma once
// The witch, boss of the spire, fought in three stages. She always faces the character. Stage 1: she backs
// away when the character comes near and, each second, decides with even odds whether to raise her beam.
// Stage 2 (begun by the scene): she advances to her start point and throws fire balls while the character is
// within reach; a fire ball bounced back into her begins stage 3, an attack every 4 to 6.2 s with an orb that
// the reflecting crate can send back. The explosion it makes kills her. Each change of stage repaints the
// arena (light, ball, flames, smoke, reflections, the glow frame) when her change-state clip says so.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Gradient.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Animator;
struct AudioClip;
class AudioSource;
struct Cubemap;
class Light;
class Rigidbody;
class Template;

class witchController : public Component {
  public:
    // Strictly closer than this, stage 1 backs away (world units).
    static constexpr float kBackAwayDistance = 5;
    // Strictly closer than this, stage 2 attacks.
    static constexpr float kAttackDistance = 7;
    // Per-frame impulses: backing away in stage 1, advancing in stage 2.
    static constexpr float kBackAwayImpulse = 1;
    static constexpr float kAdvanceImpulse = 0.125f;
    // How long the stage-1 beam stays: "attack" drops after the first part, the beam goes after both.
    static constexpr float kBeamAttackHold = 0.5f;
    static constexpr float kBeamRest = 2.5f;
    // The stage-3 wait between attacks, s of game time (real-valued draw).
    static constexpr float kLastAttackMin = 4;
    static constexpr float kLastAttackMax = 6.2f;

    std::shared_ptr<Template> attack1obj;     // the stage-3 orb (carries finalattack)
    Ref<Node> attack3obj;                     // the stage-1 beam, inactive at rest
    std::shared_ptr<Template> attack2obj;     // the stage-2 fire ball
    std::shared_ptr<AudioClip> attackchange;  // a stage change begins
    std::shared_ptr<AudioClip> attack1sound;  // a stage-1 attack begins
    std::shared_ptr<AudioClip> attack2sound;  // a stage-2 attack begins
    std::shared_ptr<AudioClip> attack3sound;  // a stage-3 attack begins
    Ref<Node> stickball;                      // the glowing ball: its renderer's second material glows
    Ref<Node> disrefprobe;                    // the arena's own reflection source, off from stage 2 on
    Ref<Node> glowframe;                      // on-screen frame: a raw image with a legacy clip
    Ref<Node> end;                            // the level's finish, activated when she dies
    std::vector<Ref<Node>> flames;            // flame particle systems
    std::vector<Ref<Node>> flamelights;       // flame-light meshes
    std::vector<Ref<Node>> smokes;            // smoke particle systems (entry i belongs with flames[i])
    std::vector<Ref<Node>> glows;             // glow particle systems (and glows[i])
    Ref<Node> attack2from;                    // where fire balls start (position and rotation)
    Ref<Node> startpoint;                     // stage 2 advances only while her z is greater than its z
    Ref<Node> attack3from;                    // where the orb starts (position)
    Ref<AudioSource> deathaudio;              // her death cry
    Ref<Light> DLight;                        // the arena's main light
    std::shared_ptr<Cubemap> s2probe;         // reflections of stage 2
    std::shared_ptr<Cubemap> s3probe;         // and of stage 3
    Gradient smokecolor;                      // smoke over lifetime, stage 2
    Gradient glowcolor;                       // glow over lifetime, stage 2
    Gradient smokecolors3;                    // smoke over lifetime, stage 3
    Gradient glowcolors3;                     // glow over lifetime, stage 3
    Color s1lightcolor = Color::white();      // light when stage 2 begins
    Color s1ballcolor = Color::white();       // ball emission when stage 2 begins
    Color s1flamecolor = Color::white();      // flame emission when stage 2 begins
    Color s1flightcol = Color::white();       // flame-light base colour when stage 2 begins
    Color s3lightcolor = Color::white();      // and the same four for stage 3
    Color s3ballcolor = Color::white();
    Color s3flamecolor = Color::white();
    Color s3flightcolor = Color::white();

    Ref<Animator> anm;  // her own
    Ref<Rigidbody> rb;  // her own
    // The stage-1 loop may go on; read at the start of each pass only.
    bool startattack = false;
    // Ends the stage-3 loop; scene data, nothing in the game sets it.
    bool dead = false;
    Ref<Node> player;      // the character
    Quat left;             // facing -z: Euler (0, 90, 0)
    Quat right;            // facing +z: Euler (0, 270, 0)
    Ref<Node> temp;        // the orb last spawned and not yet released
    Ref<AudioSource> ads;  // her own

    void start() override;
    void update() override;

    void activ();
    void attack1();
    void attack1release();
    void attack2();
    void attack3();
    void changeattack();
    void lastattackchange();
    void statechange();
    void death();

    static void reflect(Reflector<witchController>& r);

  private:
    Routine attacknow();
    Routine attack3control();
    Routine attacklast();
    void beginChange(int stage);
    // The particle part of a stage's look, shared by stages 2 and 3.
    void paintParticles(const Gradient& smoke, const Gradient& glow, const Color& flameEmission);
    void paintFlameLights(const Color& base);
    void paintBall(const Color& emission);
    void useCubemap(const std::shared_ptr<Cubemap>& cubemap);
    void playOnce(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace gloam

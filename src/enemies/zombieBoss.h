#pragma once
// The zombie boss. It sleeps (animation frozen) until the character enters its reach zone; in the first stage
// it attacks while the character is in reach, growls and holds the boss music; the spike trap it steps into
// turns it to the second stage, a beam raised every 4 to 11 s whose ray burns the character; a projectile
// ("bullet") kills it, and a cutscene plays before the fight is cleared away.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Animator;
struct AudioClip;
class AudioSource;
class Camera;
class CameraControl;
struct Collision;
class PlayableDirector;
class PlayerController;
class Template;

class zombieBoss : public Component {
  public:
    static constexpr float kRayLength = 100;    // world units of the beam's kill ray
    static constexpr float kFightOffsetX = 18;  // the camera's offset while the boss fights
    static constexpr float kDeadOffsetX = 10;   // and from its death on

    std::shared_ptr<Template> dust;                // dust cloud where the fist lands
    Ref<Node> beam;                                // the beam of the second stage, inactive at rest
    Ref<Node> punch;                               // where the fist lands
    Ref<Node> ray;                                 // origin of the kill ray, which runs along its up
    LayerMask ignorelayers;                        // layers the kill ray passes through
    std::vector<std::shared_ptr<AudioClip>> idle;  // growls
    std::shared_ptr<AudioClip> dead;               // the death cry
    std::shared_ptr<AudioClip> bossfight;          // the fight's music
    std::shared_ptr<AudioClip> ambient;            // the music put in place when it dies
    Ref<PlayableDirector> pb;                      // the death cutscene, played when enabled

    Ref<Animator> anm;              // its own
    Ref<Camera> maincam;            // its audio source plays the music
    Ref<CameraControl> cont;        // the main camera's follow
    Ref<AudioSource> ads;           // its own: growls and the death cry
    Ref<PlayerController> pl;       // the character's
    bool ssattacking = false;       // the kill ray is live
    bool killenemy = false;         // the ray has burnt the character: no more beams
    bool died = false;              // dying or dead: the growl loop ends
    bool trampled = false;          // its body has killed the character: it no longer kills by touch
    std::optional<RaycastHit> hit;  // the latest kill-ray cast
    Vec3 beamRestPosition{0};       // the beam's local position at full length

    void start() override;
    void update() override;
    void onCollisionEnter(Collision& collision) override;

    void attackstage1();
    Routine death();
    Routine idlesound();
    void startssAttacking();
    void attackfinish();
    void dustins();
    void destrroyeall();

    static void reflect(Reflector<zombieBoss>& r);

  private:
    // The beam drawn from its start up to what the ray meets (the crate the character hides behind), never
    // through it; its full length when the ray meets nothing.
    void fitBeam(Node& b, const std::optional<RaycastHit>& cast);
    Routine secStage();
    Routine stopKillingByTouch();
    AudioSource* music() const;
    void setOffsetX(float x);
};

}  // namespace gloam

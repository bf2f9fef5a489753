#pragma once
// An ordinary zombie: it turns to face the character twice a second and now and then groans; when the
// character walks into it (the character's contact handling calls killenemy) it plays its kill, carries the
// character on its hand, freezes the camera and shows blood before the game over.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Animator;
struct AudioClip;
class AudioSource;
class Camera;

class ZombieControl : public Component {
  public:
    Ref<Node> handbone;                 // the hand bone; the character hangs from it during the kill
    Ref<Node> bloodfx;                  // blood effect, inactive until the end of the kill
    std::shared_ptr<AudioClip> idle;    // idle groan
    std::shared_ptr<AudioClip> attack;  // the kill's sound
    Ref<AudioSource> ads;               // its own, found when the scene starts
    Ref<Animator> anm;                  // its own, found when the scene starts; has the trigger "Kill"
    Ref<Camera> maincam;                // the main camera, found when the scene starts
    Ref<Node> player;                   // the object tagged "Player", found when the scene starts
    bool kill = false;                  // it has killed: the facing loop is over

    void start() override;
    void killenemy();
    Routine checkplayer();
    Routine kileffect();

    static void reflect(Reflector<ZombieControl>& r);
};

}  // namespace gloam

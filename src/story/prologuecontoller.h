#pragma once
// The prologue: after a short still, the picture fades in from black over 5 s while the camera slowly
// narrows, the prologue's dialogue plays, the picture fades out over 7 s, and the game goes on to level 1,
// which becomes unlocked for a new player.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Camera;
class Image;
class dialoguesystem;

class prologuecontoller : public Component {
  public:
    static void reflect(Reflector<prologuecontoller>& r);

    // --- Editor-set references
    Ref<Image> blackfg;   // full-screen black image whose alpha is faded (the scene starts it opaque)
    Ref<Image> dibox;     // the dialogue box's image: its node is active while the dialogue is open
    Ref<Camera> maincam;  // perspective; its field of view narrows a degree every 3 s, down to just below 55

    // --- Set by code
    Ref<dialoguesystem> dgs;  // the dialogue box controller on this node, found when the scene starts
    bool ending = false;      // the dialogue has been opened
    bool canstart = false;    // the opening still (1.5 s of game time) is over
    float waittime = 0;       // s of game time into the opening still

    void start() override;
    void update() override;

  private:
    void fadeTo(float alpha);
    void leave();

    bool left_ = false;  // the next scene has been asked for
};

}  // namespace gloam

#pragma once
// The end of the graveyard level, on the main camera's object: when the character reaches the finish it is
// hidden, the camera draws back, and a rock falls onto the grave with a thud and a cloud of smoke. The
// level-complete panel follows 6 s after the finish (the player controller's delay on this level).
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class AudioSource;
class ParticleSystem;
class Rigidbody;

class graveyardcontroller : public Component {
  public:
    Ref<Rigidbody> rock;        // kinematic until released; its node carries the impact sound's source
    Ref<ParticleSystem> smoke;  // played as the dust of the impact settles

    // Found when the scene starts.
    Ref<Node> player;       // the object tagged "Player"
    Ref<Node> cam;          // the main camera's object, with its CameraControl
    Ref<AudioSource> adso;  // the audio source on the rock

    void start() override;
    // Called by the player controller on entering the finish.
    void End();
    Routine sceneedn();

    static void reflect(Reflector<graveyardcontroller>& r);

  private:
    void findobjects();
    bool found = false;  // player, cam and adso have been looked up
};

}  // namespace gloam

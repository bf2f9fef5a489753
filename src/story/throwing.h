#pragma once
// The giant's throw: the stick swings from its starting angles to the throwing pose, is let go, and flies
// at the planet, which bursts into a nova and shatters; the end panel follows.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class AudioSource;

class throwing : public Component {
  public:
    Ref<Node> stick;       // what is swung and thrown
    Ref<Node> earth;       // where it is thrown at
    Ref<Node> nova;        // the explosion effect, shown 5 s after the throw
    Ref<Node> eart;        // the intact planet
    Ref<Node> shatterede;  // the shattered planet that replaces it
    Ref<Node> gamovr;      // the end panel
    Ref<AudioSource> ads;  // the explosion sound

    // Set when the scene starts.
    Vec3 defrot{0.0f};  // the stick's starting local Euler angles, degrees
    Vec3 torot{0.0f};   // the throwing pose's local Euler angles, degrees
    float tim = 0;      // s since the swing started; never reset, so a second swing lands at once
    bool rot = false;   // the swing is running
    bool th = false;    // the stick is flying

    void start() override;
    void update() override;
    void changerot();
    void thro();
    Routine destroy();

    static void reflect(Reflector<throwing>& r);
};

}  // namespace gloam

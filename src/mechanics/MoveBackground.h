#pragma once
// A scrolling backdrop (clouds, mist): moves along world x at `speed` and jumps back to `PontoOriginal` when
// it has passed `PontoDeDestino`.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class MoveBackground : public Component {
  public:
    float speed = 0;           // units per second along x; negative scrolls towards lower x
    float x = 0;               // the position x this frame
    float PontoDeDestino = 0;  // the x at which it wraps (reached or passed)
    float PontoOriginal = 0;   // the x it wraps back to

    void update() override;

    static void reflect(Reflector<MoveBackground>& r);
};

}  // namespace gloam

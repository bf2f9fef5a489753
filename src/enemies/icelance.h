#pragma once
// An ice-lance emitter: every 0.8 s of real time (so also while the game is paused or slowed) it spawns a
// lance at its place, each scaled by three random factors from 1 to 3.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Template;

class icelance : public Component {
  public:
    static constexpr float kEvery = 0.8f;  // s of real time between lances
    static constexpr float kMinScale = 1;  // each axis of a lance's scale is drawn from here
    static constexpr float kMaxScale = 3;  // to here

    std::shared_ptr<Template> lance;  // carries lancecont; tagged "ice"

    void awake() override;
    Routine shootice();

    static void reflect(Reflector<icelance>& r);
};

}  // namespace gloam

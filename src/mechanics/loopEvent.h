#pragma once
// A timed chain of scene-bound events: after `startafter`, one entry fires every `timegap` seconds of game
// time, in order, and with `loop` the chain starts over after the last. Scenes use it for moving hazards and
// anything else that must happen on a beat.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class loopEvent : public Component {
  public:
    float timegap = 1;             // s of game time before each entry fires
    float startafter = 0;          // s of game time before the chain starts
    bool loop = false;             // start again from the first entry after the last
    std::vector<EventList> Event;  // the entries; firing one calls everything bound to it, in order
    int32_t curevent = 0;          // the next entry to fire

    void awake() override;
    void start() override;
    Routine chain();

    static void reflect(Reflector<loopEvent>& r);
};

}  // namespace gloam

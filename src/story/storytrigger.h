#pragma once
// A trigger volume that starts a story moment the first time the character walks into it: its event list
// calls what the scene binds (typically the character's cutscene hand-over and the dialogue box's opening).
#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class storytrigger : public Component {
  public:
    static void reflect(Reflector<storytrigger>& r);

    EventList onEnter;   // fired once, when an object tagged "Player" first enters
    bool fired = false;  // set by code: the moment has been started

    void onTriggerEnter(Collider& other) override;
};

}  // namespace gloam

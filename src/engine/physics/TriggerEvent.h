#pragma once
// Calls an event list when an object with a given tag enters this node's trigger volume: the glue that lets
// a scene start something (a tutorial stop, a sign, a sound) where the player walks in, without a component
// written for each place.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class TriggerEvent : public Component {
  public:
    static void reflect(Reflector<TriggerEvent>& r);

    std::string tag = "Player";  // the entering object's tag (of its collider's node or of its body's node)
    bool once = false;           // fire on the first entry only
    EventList onEnter;           // fired with no argument

    void onTriggerEnter(Collider& other) override;

  private:
    bool fired_ = false;
};

}  // namespace gloam

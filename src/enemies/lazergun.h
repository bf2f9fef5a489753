#pragma once
// A laser turret of the spire: after `startafter`, it fires a bolt (a `lazer`) from its place along its right
// axis every `timegap` seconds of game time, for as long as its object is active.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Template;

class lazergun : public Component {
  public:
    std::shared_ptr<Template> bolt;  // carries lazer
    float timegap = 2;               // s of game time between bolts; at least one frame
    float startafter = 0;            // s of game time before the first bolt

    void onEnable() override;
    Routine fire();

    static void reflect(Reflector<lazergun>& r);
};

}  // namespace gloam

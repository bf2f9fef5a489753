#pragma once
// The sensor in front of a row of hidden spikes: when the character (or the zombie boss) steps in, the spikes
// shoot up 0.3 local units a frame until they stand within 0.4 of their raised coordinate. They never go
// down.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"
#include "engine/routine/Routine.h"

namespace gloam {

class spikes : public Component {
  public:
    Ref<Node> spike1;  // the spikes that rise; may start inactive
    Ref<Node> spike2;  // optional second row moving in step
    float uppos = 0;   // raised local coordinate of spike1 on the axis of motion
    bool x = false;    // move along local x (when y is clear)
    bool y = false;    // move along local y (wins over x); neither: local z

    void onTriggerEnter(Collider& other) override;
    Routine spikesup();

    static void reflect(Reflector<spikes>& r);
};

}  // namespace gloam

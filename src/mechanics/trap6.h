#pragma once
// The trigger beside a crusher: the character walking in starts the crusher's fall (its default clip).
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class Animation;

class trap6 : public Component {
  public:
    Ref<Animation> anm;  // the first legacy animation on the parent, else among the parent's children

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<trap6>& r);
};

}  // namespace gloam

#pragma once
// The trigger on a crate's child that the zombie boss smashes by walking into it: the crate is replaced by
// its broken version.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class cube : public Component {
  public:
    Ref<Node> broken;  // the crate's broken version, inactive until smashed

    void onTriggerEnter(Collider& other) override;

    static void reflect(Reflector<cube>& r);
};

}  // namespace gloam

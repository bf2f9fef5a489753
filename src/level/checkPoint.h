#pragma once
// A checkpoint: a trigger volume tagged "chkpoint" that the character takes by walking into it. Taking it
// (the player controller calls dest) leaves its marker standing in the world and removes the checkpoint, so
// it is taken at most once per scene.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class checkPoint : public Component {
  public:
    static void reflect(Reflector<checkPoint>& r);

    int index = 0;  // position in the player controller's `chkpoints`; entry i must carry index i
    Ref<Node> end;  // child marker (or effect) shown once taken; inactive until then; may be unset

    // Detaches `end` (keeping its place in the world), activates it and destroys this checkpoint's object.
    void dest();
};

}  // namespace gloam

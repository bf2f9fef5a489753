#pragma once
// Keeps a UI element over a point of the world: each drawn frame, just before the UI is drawn, its pivot is
// moved to where the main camera shows the target node (plus an offset in world units). It runs after the
// camera's drawn pose is in place, so the element rides exactly with what it labels, never a step behind.
//   {"type": "WorldPin", "target": "/Signs/Walk/Board", "offset": [0, 0.1, 0]}
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class WorldPin : public Component {
  public:
    static void reflect(Reflector<WorldPin>& r);

    Ref<Node> target;  // the world node followed; unset leaves the element where it was laid out
    Vec3 offset{0};    // world units added to the target's position

    // Moves the element now (called by the UI before drawing; without a camera nothing moves).
    void place();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace gloam

#pragma once
// Two operations of the planet's destruction, bound in its scene: the look-at that follows the throw, and
// the way back to the start-up scene from the end panel.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class LookAtConstraint;

class destroyEarth : public Component {
  public:
    Ref<LookAtConstraint> look;  // on the same object, found when the scene starts

    void start() override;
    void startloking();
    // The start-up scene goes on to the main menu.
    void mainMenu();

    static void reflect(Reflector<destroyEarth>& r);
};

}  // namespace gloam

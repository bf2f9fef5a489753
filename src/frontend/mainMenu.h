#pragma once
// The main menu (scene 2). So far it carries the first values of the saved data and runs the first-run
// initialisation with the menu-entry reset each time the scene starts; its buttons and panels come with the
// front end.
#include "data/btnset.h"
#include "data/settings.h"
#include "engine/core/Component.h"

namespace gloam {

class mainMenu : public Component {
  public:
    settings defaultSetting;            // first value of "setting"
    btnset jump, act, pause, joystick;  // first layouts of the four on-screen controls

    void start() override { gameinit(); }
    void gameinit();

    static void reflect(Reflector<mainMenu>& r);
};

}  // namespace gloam

#include "frontend/mainMenu.h"

#include "data/GameData.h"

namespace gloam {

void mainMenu::gameinit() {
    firstRunInitialisation(FirstRunDefaults{defaultSetting, jump, pause, act, joystick});
}

void mainMenu::reflect(Reflector<mainMenu>& r) {
    r.field("defaultSetting", &mainMenu::defaultSetting)
        .field("jump", &mainMenu::jump)
        .field("act", &mainMenu::act)
        .field("pause", &mainMenu::pause)
        .field("joystick", &mainMenu::joystick);
}

}  // namespace gloam

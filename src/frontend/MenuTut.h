#pragma once
// The menu tutorial of the settings scene: pages that walk a first-time player through the four tabs, shown
// while the saved "tut" is true. The last page's next button clears "tut", so the tutorial runs until it is
// finished and never again after.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

class settingmenu;

class MenuTut : public Component {
  public:
    static void reflect(Reflector<MenuTut>& r);

    std::vector<Ref<Node>> tuts;         // the pages, four in use; page 0 is active at the start
    int32_t cur = 0;                     // the page shown
    settingmenu* Settingmenu = nullptr;  // the settings menu above this node

    void awake() override;
    // Page 1, 2 and 3 open the controls, graphics and other tabs; the press after page 3 ends the tutorial
    // on the sound tab.
    void nextTut();
};

}  // namespace gloam

/*
 * Steps through the tutorial pages and keeps the settings menu on the matching tab. awake() hides
 * the node when the saved flag is false and finds the menu that nextTut() drives.
 */
#include "frontend/MenuTut.h"

#include "data/SaveKeys.h"
#include "engine/core/Node.h"
#include "frontend/settingmenu.h"
#include "platform/SaveStore.h"

namespace gloam {

void MenuTut::reflect(Reflector<MenuTut>& r) {
    r.field("tuts", &MenuTut::tuts).state("cur", &MenuTut::cur).method("nextTut", &MenuTut::nextTut);
}

void MenuTut::awake() {
    if (!saveStore().loadBool(SaveKeys::Tut)) node().setActive(false);
    Settingmenu = node().getComponentInParent<settingmenu>();
}

void MenuTut::nextTut() {
    auto page = [this](int32_t i, bool on) {
        if (i >= 0 && i < static_cast<int32_t>(tuts.size()) && tuts[static_cast<size_t>(i)])
            tuts[static_cast<size_t>(i)]->setActive(on);
    };
    // Tested before the step: presses take cur from 0 to 1, 2 and 3, and the fourth finds 3 and
    // finishes.
    if (cur > 2) {
        if (Settingmenu) Settingmenu->changeMenu(0);
        saveStore().save(SaveKeys::Tut, false);
        node().setActive(false);
        return;
    }
    page(cur, false);
    ++cur;
    page(cur, true);
    if (Settingmenu) Settingmenu->changeMenu(cur);
}

}  // namespace gloam

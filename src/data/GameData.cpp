#include "data/GameData.h"

#include "data/SaveKeys.h"
#include "data/SceneIndex.h"
#include "data/onscreenControls.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "platform/SaveStore.h"

namespace gloam {

gamepadsetting firstGamepadSetting() {
    return gamepadsetting{KeyCode::joystickButton(9), KeyCode::joystickButton(3), KeyCode::joystickButton(2)};
}

void firstRunInitialisation(const FirstRunDefaults& d) {
    SaveStore& store = saveStore();
    if (!store.exists(SaveKeys::Gamepad)) store.save(SaveKeys::Gamepad, firstGamepadSetting());
    if (!store.exists(SaveKeys::Ftime)) {
        store.save(SaveKeys::Ftime, int32_t{1});
        store.save(SaveKeys::Setting, d.defaultSetting);
        store.save(SaveKeys::Jumpbtn, d.jump);
        store.save(SaveKeys::Pausebtn, d.pause);
        store.save(SaveKeys::Actbtn, d.act);
        store.save(SaveKeys::Stick, d.joystick);
        store.save(SaveKeys::Jumpbtndef, d.jump);
        store.save(SaveKeys::Pausebtndef, d.pause);
        store.save(SaveKeys::Actbtndef, d.act);
        store.save(SaveKeys::Stickdef, d.joystick);
        store.save(SaveKeys::Ads, true);
        store.save(SaveKeys::Curchkpnt, int32_t{-1});
        store.save(SaveKeys::Lvls, int32_t{0});
    }
    if (!store.exists(SaveKeys::Tut)) store.save(SaveKeys::Tut, true);
    if (!store.exists(SaveKeys::Onscreen))
        store.save(SaveKeys::Onscreen, static_cast<int32_t>(OnscreenControls::automatic));
    store.save(SaveKeys::Canchkpnt, false);
    store.save(SaveKeys::Curchkpnt, int32_t{-1});
    store.save(SaveKeys::Curcoins, int32_t{10});
}

void deleteAllSavedData(World& world) {
    saveStore().deleteAll();
    world.scenes().loadScene(SceneIndex::Startup);
}

}  // namespace gloam

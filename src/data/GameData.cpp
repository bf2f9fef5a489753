/*
 * Prepares, checks and erases the game's persistent values. First-run defaults are written only
 * where a key is missing, while the state of a level attempt is reset on each call. Preferences
 * live in a separate store, which gets a validation rule per key and is untouched by deleting the
 * saves.
 */
#include "data/GameData.h"

#include "data/Language.h"
#include "data/SaveKeys.h"
#include "data/SceneIndex.h"
#include "data/onscreenControls.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "platform/Preferences.h"
#include "platform/SaveStore.h"

namespace gloam {

gamepadsetting firstGamepadSetting() {
    return gamepadsetting{KeyCode::joystickButton(9), KeyCode::joystickButton(3), KeyCode::joystickButton(2)};
}

void firstRunInitialisation(const FirstRunDefaults& d) {
    SaveStore& store = saveStore();
    if (!store.exists(SaveKeys::Gamepad)) store.save(SaveKeys::Gamepad, firstGamepadSetting());
    if (!store.exists(SaveKeys::Ftime)) {
        // Using &= does not short-circuit: after one failed save the rest are still tried, but
        // complete stays false and "ftime" is not written.
        bool complete = store.save(SaveKeys::Setting, d.defaultSetting);
        complete &= store.save(SaveKeys::Jumpbtn, d.jump);
        complete &= store.save(SaveKeys::Pausebtn, d.pause);
        complete &= store.save(SaveKeys::Actbtn, d.act);
        complete &= store.save(SaveKeys::Stick, d.joystick);
        complete &= store.save(SaveKeys::Jumpbtndef, d.jump);
        complete &= store.save(SaveKeys::Pausebtndef, d.pause);
        complete &= store.save(SaveKeys::Actbtndef, d.act);
        complete &= store.save(SaveKeys::Stickdef, d.joystick);
        complete &= store.save(SaveKeys::Ads, true);
        complete &= store.save(SaveKeys::Curchkpnt, int32_t{-1});
        complete &= store.save(SaveKeys::Lvls, int32_t{0});
        // Last, and only once the whole set is on disk: a run killed (or a save failing) part-way through
        // leaves "ftime" missing, so the next start writes the set again instead of playing on without
        // sound, control layouts or adverts.
        if (complete) store.save(SaveKeys::Ftime, int32_t{1});
    }
    // Tested apart from "ftime", so a store that has had its first run but lacks this key gains it
    // without its settings being overwritten.
    if (!store.exists(SaveKeys::Tut)) store.save(SaveKeys::Tut, true);
    if (!store.exists(SaveKeys::Onscreen))
        store.save(SaveKeys::Onscreen, static_cast<int32_t>(OnscreenControls::automatic));
    // From here on the writes are unconditional, overwriting any checkpoint and restart price left
    // by an earlier attempt.
    store.save(SaveKeys::Canchkpnt, false);
    store.save(SaveKeys::Curchkpnt, int32_t{-1});
    store.save(SaveKeys::Curcoins, int32_t{10});
}

void expectPreferences(Preferences& prefs) {
    // An empty result accepts the value; other text is the reason for refusing it. An empty
    // language is accepted as well.
    prefs.expect(PrefKeys::Language, [](const OrderedJson& v) -> std::string {
        const std::string value = v.get<std::string>();
        if (value.empty() || Language::fieldFor(value)) return {};
        return "not one of the ten languages";
    });
    prefs.expect(PrefKeys::Curlvl, [](const OrderedJson& v) -> std::string {
        const std::int64_t n = v.get<std::int64_t>();
        // Compared as 64-bit, so a huge number cannot wrap into range. If MaxLevelIndex were 10,
        // 11 would pass and 12 would not.
        if (n >= 0 && n <= SceneIndex::MaxLevelIndex + 1) return {};
        return "not a level index (0 to " + std::to_string(SceneIndex::MaxLevelIndex + 1) + ")";
    });
}

void deleteAllSavedData(World& world) {
    // Erased before the scene is requested, so the start-up scene begins with an empty store and
    // the next menu entry writes the first-run set again.
    saveStore().deleteAll();
    world.scenes().loadScene(SceneIndex::Startup);
}

}  // namespace gloam

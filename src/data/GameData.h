#pragma once
// The saved data's life cycle: the first-run initialisation with the reset done at every entry to the main
// menu, and the deletion of all saved data.
//
// Progress the keys encode: level n is unlocked when n <= "lvls"; a reached checkpoint is "canchkpnt" = true
// with "curchkpnt" = its index, cleared by every way of leaving a level attempt except a paid restart from
// the checkpoint; the restart price "curcoins" is 10 at each menu entry, and rises by 10 per paid restart
// while below 20.
#include "data/btnset.h"
#include "data/gamepadsetting.h"
#include "data/settings.h"

namespace gloam {

class World;
class Preferences;

struct FirstRunDefaults {
    settings defaultSetting;            // first value of "setting"
    btnset jump, pause, act, joystick;  // first layouts of the four on-screen controls
};

// The gamepad bindings a first run saves: pause button 9, action button 3, jump button 2.
gamepadsetting firstGamepadSetting();

// Run by the main menu when its scene starts, every time. Each missing key among "gamepad", "ftime" (with the
// whole first-run set, "ftime" itself written last), "tut" and "onscreen" (automatic) is written on its own; then
// the current level
// attempt is reset: "canchkpnt" = false, "curchkpnt" = -1, "curcoins" = 10.
void firstRunInitialisation(const FirstRunDefaults& defaults);

// Tells the preferences store what the game's two preferences may hold: "Language" one of the ten language
// values, "curlvl" a level index (one past the last too: continuing from the last level adds 1). Anything
// else reads as unset, reported once.
void expectPreferences(Preferences& prefs);

// Erases every key of the save store (the preferences stay) and loads the start-up scene.
void deleteAllSavedData(World& world);

}  // namespace gloam

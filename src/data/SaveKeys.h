#pragma once
// Every key of the save store and the preferences store. What each key means, who writes it and its first
// value are documented with the first-run initialisation (GameData.h).
namespace gloam::SaveKeys {

inline constexpr const char* Ftime = "ftime";            // int 1: the first run has happened
inline constexpr const char* Setting = "setting";        // settings: options and coin balance
inline constexpr const char* Gamepad = "gamepad";        // gamepadsetting: gamepad key bindings
inline constexpr const char* Jumpbtn = "jumpbtn";        // btnset: jump button layout
inline constexpr const char* Actbtn = "actbtn";          // btnset: action button layout
inline constexpr const char* Pausebtn = "pausebtn";      // btnset: pause button layout
inline constexpr const char* Stick = "stick";            // btnset: joystick layout (and its knob)
inline constexpr const char* Jumpbtndef = "jumpbtndef";  // btnset: factory layouts, first run only
inline constexpr const char* Actbtndef = "actbtndef";
inline constexpr const char* Pausebtndef = "pausebtndef";
inline constexpr const char* Stickdef = "stickdef";
inline constexpr const char* Ads = "ads";            // bool: adverts enabled
inline constexpr const char* Tut = "tut";            // bool: the menu tutorial is still to be shown
inline constexpr const char* Onscreen = "onscreen";  // int: on-screen controls 0 automatic, 1 always, 2 never
inline constexpr const char* Lvls = "lvls";          // int: highest unlocked level index
inline constexpr const char* Canchkpnt = "canchkpnt";  // bool: a checkpoint of the current level was reached
inline constexpr const char* Curchkpnt = "curchkpnt";  // int: index of that checkpoint, -1 for none
inline constexpr const char* Curcoins = "curcoins";  // int: the price of the next restart from the checkpoint

}  // namespace gloam::SaveKeys

namespace gloam::PrefKeys {
inline constexpr const char* Language =
    "Language";                                  // string: one of the ten language values; "" never written
inline constexpr const char* Curlvl = "curlvl";  // int: index of the level being played; 0 never written
}  // namespace gloam::PrefKeys

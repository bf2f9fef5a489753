#pragma once
// The engine's key numbering, kept by saved gamepad bindings: keyboard letters and digits by their ASCII
// code, Space 32, Escape 27, LeftShift 304; button k of the first gamepad is 350 + k (k = 0..19). 0 means no
// key.
namespace gloam {

namespace KeyCode {
inline constexpr int None = 0;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int A = 97, D = 100, F = 102, S = 115, W = 119;
inline constexpr int UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276;
inline constexpr int RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306;
inline constexpr int F1 = 282, F2 = 283, F3 = 284;  // F1..F12 are 282..293
inline constexpr int Mouse0 = 323;                  // mouse buttons 0..6 are 323..329
inline constexpr int MouseButtonCount = 7;
inline constexpr int JoystickButton0 = 350;  // first gamepad, buttons 0..19 are 350..369
inline constexpr int JoystickButtonCount = 20;
inline constexpr int Max = 512;

inline constexpr int joystickButton(int k) {
    return JoystickButton0 + k;
}
inline constexpr bool isJoystickButton(int code) {
    return code >= JoystickButton0 && code < JoystickButton0 + JoystickButtonCount;
}
inline constexpr bool isMouseButton(int code) {
    return code >= Mouse0 && code < Mouse0 + MouseButtonCount;
}
}  // namespace KeyCode

}  // namespace gloam

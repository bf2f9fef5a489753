/*
 * Turns a key code into its display name by trying the gamepad range, then the keys with a fixed
 * name, then letters and digits, and last a numbered fallback, so each int yields a non-empty
 * name.
 */
#include "engine/input/KeyName.h"

#include "engine/input/KeyCode.h"

namespace gloam {

std::string keyCodeName(int code) {
    if (KeyCode::isJoystickButton(code))
        return "Joystick1Button" + std::to_string(code - KeyCode::JoystickButton0);
    switch (code) {
        case KeyCode::None:
            return "None";
        case KeyCode::Backspace:
            return "Backspace";
        case KeyCode::Tab:
            return "Tab";
        case KeyCode::Return:
            return "Return";
        case KeyCode::Escape:
            return "Escape";
        case KeyCode::Space:
            return "Space";
        case KeyCode::UpArrow:
            return "UpArrow";
        case KeyCode::DownArrow:
            return "DownArrow";
        case KeyCode::RightArrow:
            return "RightArrow";
        case KeyCode::LeftArrow:
            return "LeftArrow";
        case KeyCode::RightShift:
            return "RightShift";
        case KeyCode::LeftShift:
            return "LeftShift";
        case KeyCode::RightControl:
            return "RightControl";
        case KeyCode::LeftControl:
            return "LeftControl";
        case KeyCode::Mouse0:
            return "Mouse0";
        default:
            break;
    }
    // Letter codes are the lowercase ASCII ones, so 97 becomes 97 - 97 + 65 = 65, "A".
    if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
    if (code >= '0' && code <= '9') return "Alpha" + std::string(1, static_cast<char>(code));
    // Negative codes end up here too: -1 gives "Key-1", and 282, which has no case above, gives
    // "Key282".
    return "Key" + std::to_string(code);
}

}  // namespace gloam

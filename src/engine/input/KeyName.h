#pragma once
// The names of key codes as players and saved bindings know them: "Joystick1Button0" .. "Joystick1Button19"
// for the first gamepad, "Space", "Escape", letters in capitals, "None" for 0.
#include <string>

namespace gloam {

std::string keyCodeName(int code);

}  // namespace gloam
